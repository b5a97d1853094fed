#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/gif_file.h"
#include "platform/png_file.h"
#include "platform/video_file.h"
#include "testing/film_reading.h"
#include "testing/test_support.h"

namespace platform {
namespace {

// A 6 x 4 picture: red left half, blue right half, with a green pixel at column 1 of the top
// row; no symmetry, so a flip or a swap of red and blue shows.
PixelBuffer asymmetricPicture() {
    PixelBuffer picture{6, 4, {}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            const bool green = row == 0 && column == 1;
            const bool left = column < 3;
            picture.bytes.insert(picture.bytes.end(), {std::uint8_t(green || left ? 0 : 255),
                                                       std::uint8_t(green ? 255 : 0),
                                                       std::uint8_t(!green && left ? 255 : 0), 0});
        }
    }
    return picture;
}

Colour colourAt(const PixelBuffer& picture, int column, int row) {
    const std::uint8_t* pixel = &picture.bytes[(row * picture.width + column) * 4];
    return {pixel[2], pixel[1], pixel[0]};
}

// The colour type byte of a PNG file's header: 2 RGB, 3 palette.
int pngColourType(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> start(26);
    file.read(start.data(), 26);
    return file ? static_cast<std::uint8_t>(start[25]) : -1;
}

// The asymmetric picture with `extraColours` more colours along its top row, one a pixel.
PixelBuffer pictureWithColours(int extraColours) {
    PixelBuffer picture = asymmetricPicture();
    if (extraColours == 0) {
        return picture;
    }
    const int width = extraColours;
    PixelBuffer wide{width, 4, PictureBytes(static_cast<std::size_t>(width) * 4 * 4, 0)};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < width; ++column) {
            std::uint8_t* pixel = &wide.bytes[(row * width + column) * 4];
            const std::uint8_t* from =
                &picture.bytes[(row * picture.width + std::min(column, picture.width - 1)) * 4];
            std::copy(from, from + 4, pixel);
            if (row == 3) {  // a ramp of distinct colours, red and green never both zero
                pixel[0] = 7;
                pixel[1] = static_cast<std::uint8_t>(column % 251);
                pixel[2] = static_cast<std::uint8_t>(1 + column / 251);
            }
        }
    }
    return wide;
}

TEST(PngFile, WritesPaletteUpTo256ColoursAndRgbAboveAndBothReadBackExactly) {
    struct Case {
        int rampColours;
        int colourType;
    };
    // The asymmetric picture has 3 colours of its own; a ramp of 253 brings it to 256.
    for (const Case& test : {Case{0, 3}, Case{253, 3}, Case{254, 2}, Case{600, 2}}) {
        SCOPED_TRACE(test.rampColours);
        testing_support::TemporaryDirectory folder;
        const auto picture = pictureWithColours(test.rampColours);
        ASSERT_TRUE(writePng(folder.file("a.png"), picture).ok());
        EXPECT_EQ(pngColourType(folder.file("a.png")), test.colourType);
        auto read = testing_support::readPng(folder.file("a.png"));
        ASSERT_TRUE(read.ok()) << read.reason();
        ASSERT_EQ(read->width, picture.width);
        ASSERT_EQ(read->height, 4);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < picture.width; ++column) {
                ASSERT_EQ(colourAt(*read, column, row), colourAt(picture, column, row))
                    << column << ", " << row;
            }
        }
    }
}

TEST(PngFile, AFailedWriteSaysWhichFileAndTheSystemsReason) {
    testing_support::TemporaryDirectory folder;
    const auto missing = writePng(folder.file("missing/a.png"), asymmetricPicture());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.reason().find("missing/a.png"), std::string::npos) << missing.reason();
    EXPECT_NE(missing.reason().find("No such file or directory"), std::string::npos)
        << missing.reason();

    // A disk that is always full: /dev/full, or where a system has none, the same device made
    // here when the test may.
    std::string full = "/dev/full";
    if (!std::filesystem::exists(full)) {
        full = folder.file("full");
        if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "no /dev/full to stand for a full disk, and none can be made";
        }
    }
    // More bytes than the C library buffers, so that a write fails before the file is closed.
    PixelBuffer noise{128, 128, PictureBytes(128 * 128 * 4)};
    std::uint32_t state = 1;
    for (auto& byte : noise.bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const auto written = writePng(full, noise);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.reason().find("\"" + full + "\""), std::string::npos) << written.reason();
    EXPECT_NE(written.reason().find("No space left on device"), std::string::npos)
        << written.reason();
}

TEST(GifFile, FramesCoverOnlyTheirAreaAndTransparentIndicesKeepThePixelBelow) {
    testing_support::TemporaryDirectory folder;
    const Colour palette[] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    auto gif = GifFile::create(folder.file("a.gif"), 4, 3, palette, 2);
    ASSERT_TRUE(gif.ok()) << gif.reason();
    const std::vector<std::uint8_t> all(12, 0);  // red everywhere
    ASSERT_TRUE((*gif)->addFrame({0, 0, 4, 3}, all, 50).ok());
    // Blue over columns 1 and 2 of the bottom row; index 2 leaves column 2 red.
    ASSERT_TRUE((*gif)->addFrame({1, 2, 2, 1}, std::vector<std::uint8_t>{1, 2}, 7).ok());
    ASSERT_TRUE((*gif)->finish().ok());

    auto film = testing_support::readGif(folder.file("a.gif"));
    ASSERT_TRUE(film.ok()) << film.reason();
    ASSERT_EQ(film->frames.size(), 2u);
    EXPECT_EQ(film->delaysCentiseconds, (std::vector<std::int32_t>{50, 7}));
    EXPECT_EQ(colourAt(film->frames[1], 1, 2), (Colour{0, 0, 255}));
    EXPECT_EQ(colourAt(film->frames[1], 2, 2), (Colour{255, 0, 0}));
    EXPECT_EQ(colourAt(film->frames[1], 1, 1), (Colour{255, 0, 0}));
}

// The two films reel makes, described here as reel describes them (reel/mp4_film.cpp,
// reel/webm_film.cpp).
constexpr VideoOption kFastStart[] = {{"movflags", "+faststart"}};
constexpr VideoCodec kH264{"MP4", "H.264", "libx264", "mp4", "yuv420p", {}, kFastStart};
constexpr VideoOption kVp9Options[] = {
    {"b", "0"}, {"deadline", "realtime"}, {"cpu-used", "6"}, {"row-mt", "1"}};
constexpr VideoCodec kVp9{"WebM", "VP9", "libvpx-vp9", "webm", "yuv420p", kVp9Options, {}};

struct CodecCase {
    const VideoCodec* codec;
    const char* file;
    const char* decoder;  // FFmpeg's name of the decoder that reads it back
};
const CodecCase kCodecs[] = {{&kH264, "a.mp4", "h264"}, {&kVp9, "a.webm", "vp9"}};

TEST(VideoFile, WritesFramesThatDecodeCloseToTheirColoursWithTheirComment) {
    for (const CodecCase& codec : kCodecs) {
        SCOPED_TRACE(codec.file);
        testing_support::TemporaryDirectory folder;
        const std::string path = folder.file(codec.file);
        auto video = VideoFile::create(path, *codec.codec, {64, 48, 10, 18, "made here"});
        ASSERT_TRUE(video.ok()) << video.reason();
        PixelBuffer frame{64, 48, PictureBytes(64 * 48 * 4, 0)};
        for (int i = 0; i < 12; ++i) {
            // Frames 0 to 5 red, 6 to 11 blue.
            for (std::size_t at = 0; at < frame.bytes.size(); at += 4) {
                frame.bytes[at] = i < 6 ? 0 : 255;
                frame.bytes[at + 2] = i < 6 ? 255 : 0;
            }
            ASSERT_TRUE((*video)->addFrame(frame).ok());
        }
        ASSERT_TRUE((*video)->finish().ok());

        auto film = testing_support::readVideo(path);
        ASSERT_TRUE(film.ok()) << film.reason();
        EXPECT_EQ(film->codecName, codec.decoder);
        EXPECT_EQ(film->width, 64);
        EXPECT_DOUBLE_EQ(film->framesPerSecond, 10.0);
        ASSERT_EQ(film->frames.size(), 12u);
        const Colour early = colourAt(film->frames[5], 30, 20);
        const Colour late = colourAt(film->frames[6], 30, 20);
        EXPECT_GT(early.red, 230);
        EXPECT_LT(early.blue, 25);
        EXPECT_GT(late.blue, 230);
        EXPECT_LT(late.red, 25);
        // The comment is read back only through the film's own container.
        EXPECT_EQ(videoComment(path, *codec.codec), "made here");
        for (const CodecCase& other : kCodecs) {
            if (&other != &codec) {
                EXPECT_EQ(videoComment(path, *other.codec), "");
            }
        }
    }
}

// An encoder this FFmpeg lacks, or an option the encoder or the container does not take, is
// refused by name: the film would otherwise not be the one asked for.
TEST(VideoFile, RefusesAnEncoderOrOptionThisFfmpegLacks) {
    constexpr VideoOption kUnknown[] = {{"no-such-option", "1"}};
    const struct {
        VideoCodec codec;
        const char* reason;
    } cases[] = {
        {{"MP4", "H.264", "no-such-encoder", "mp4", "yuv420p", {}, {}},
         "this FFmpeg has no no-such-encoder encoder, so no MP4 film can be made"},
        {{"MP4", "H.264", "libx264", "mp4", "no-such-pixels", {}, {}},
         "this FFmpeg has no pixel format no-such-pixels"},
        {{"MP4", "H.264", "libx264", "mp4", "yuv420p", kUnknown, {}},
         "the libx264 encoder has no option \"no-such-option\""},
        {{"WebM", "VP9", "libvpx-vp9", "webm", "yuv420p", {}, kUnknown},
         "the webm container has no option \"no-such-option\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        testing_support::TemporaryDirectory folder;
        auto video = VideoFile::create(folder.file("a.film"), c.codec, {16, 16, 10, 23});
        ASSERT_FALSE(video.ok());
        EXPECT_NE(video.reason().find(c.reason), std::string::npos) << video.reason();
    }
}

// MapBiomas colours as they meet in a film: large flat patches of forest, mining and white, and
// a corner of single-pixel detail (a checker of the three) that the encoder has to spend bits on.
constexpr Colour kForest{31, 141, 73};
constexpr Colour kMining{156, 0, 39};

PixelBuffer mapBiomasPicture(int width, int height) {
    PixelBuffer picture{width, height, {}};
    picture.bytes.reserve(static_cast<std::size_t>(width) * height * 4);
    const Colour checker[] = {kForest, kMining, kWhite};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool left = column < width / 2;
            const bool top = row < height / 2;
            const Colour colour = top    ? (left ? kForest : kMining)
                                  : left ? kWhite
                                         : checker[(column + 2 * row) % 3];
            picture.bytes.insert(picture.bytes.end(), {colour.blue, colour.green, colour.red, 0});
        }
    }
    return picture;
}

// The largest difference of one channel between `expected` and the pixels of `picture` in the
// middle half of the patch whose top-left corner is (left, top), `width` x `height` in size.
int largestError(const PixelBuffer& picture, int left, int top, int width, int height,
                 Colour expected) {
    int largest = 0;
    for (int row = top + height / 4; row < top + height * 3 / 4; ++row) {
        for (int column = left + width / 4; column < left + width * 3 / 4; ++column) {
            const Colour got = colourAt(picture, column, row);
            largest = std::max({largest, std::abs(got.red - expected.red),
                                std::abs(got.green - expected.green),
                                std::abs(got.blue - expected.blue)});
        }
    }
    return largest;
}

TEST(VideoFile, ColoursSurviveADecoderThatFollowsTheFilmsColourTags) {
    // An HD film, which browsers take for BT.709 when it is untagged, and a small one, which
    // they take for BT.601: tagged, both must decode to the maps' colours.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{320, 240}}) {
        SCOPED_TRACE(width);
        testing_support::TemporaryDirectory folder;
        auto video = VideoFile::create(folder.file("a.mp4"), kH264, {width, height, 15, 23});
        ASSERT_TRUE(video.ok()) << video.reason();
        const PixelBuffer picture = mapBiomasPicture(width, height);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE((*video)->addFrame(picture).ok());
        }
        ASSERT_TRUE((*video)->finish().ok());

        auto film = testing_support::readVideo(folder.file("a.mp4"));
        ASSERT_TRUE(film.ok()) << film.reason();
        EXPECT_EQ(film->colourMatrix, "bt709");
        EXPECT_EQ(film->colourPrimaries, "bt709");
        EXPECT_EQ(film->colourTransfer, "bt709");
        EXPECT_EQ(film->colourRange, "tv");
        ASSERT_EQ(film->frames.size(), 3u);
        const PixelBuffer& last = film->frames.back();
        EXPECT_LE(largestError(last, 0, 0, width / 2, height / 2, kForest), 6);
        EXPECT_LE(largestError(last, width / 2, 0, width / 2, height / 2, kMining), 6);
        EXPECT_LE(largestError(last, 0, height / 2, width / 2, height / 2, kWhite), 6);
    }
}

TEST(VideoFile, KeyframesAreSecondsApartNotEveryTwoSeconds) {
    // Six seconds of mining eating into the forest patch, a column every frame or two, beside
    // detail that makes a keyframe dear: no scene changes, so the first frame is the only
    // keyframe a film this short needs.
    testing_support::TemporaryDirectory folder;
    const int width = 160;
    const int height = 120;
    auto video = VideoFile::create(folder.file("a.mp4"), kH264, {width, height, 15, 23});
    ASSERT_TRUE(video.ok()) << video.reason();
    PixelBuffer frame = mapBiomasPicture(width, height);
    const int frameCount = 90;
    for (int i = 0; i < frameCount; ++i) {
        const int column = i * (width / 2) / frameCount;
        for (int row = 0; row < height / 2; ++row) {
            std::uint8_t* pixel = &frame.bytes[(row * width + column) * 4];
            pixel[0] = kMining.blue;
            pixel[1] = kMining.green;
            pixel[2] = kMining.red;
        }
        ASSERT_TRUE((*video)->addFrame(frame).ok());
    }
    ASSERT_TRUE((*video)->finish().ok());

    auto film = testing_support::readVideo(folder.file("a.mp4"));
    ASSERT_TRUE(film.ok()) << film.reason();
    ASSERT_EQ(film->frames.size(), std::size_t(frameCount));
    EXPECT_EQ(film->keyFrames, (std::vector<std::int32_t>{0}));
}

}  // namespace
}  // namespace platform
