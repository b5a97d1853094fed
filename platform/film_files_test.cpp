#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/film_reading.h"
#include "platform/gif_file.h"
#include "platform/png_file.h"
#include "platform/video_file.h"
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

TEST(PngFile, WritesWhatReadsBackExactly) {
    testing_support::TemporaryDirectory folder;
    const auto picture = asymmetricPicture();
    ASSERT_TRUE(writePng(folder.file("a.png"), picture).ok());
    auto read = readPng(folder.file("a.png"));
    ASSERT_TRUE(read.ok()) << read.reason();
    ASSERT_EQ(read->width, 6);
    ASSERT_EQ(read->height, 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(colourAt(*read, column, row), colourAt(picture, column, row));
        }
    }
    EXPECT_FALSE(writePng(folder.file("missing/a.png"), picture).ok());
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

    auto film = readGif(folder.file("a.gif"));
    ASSERT_TRUE(film.ok()) << film.reason();
    ASSERT_EQ(film->frames.size(), 2u);
    EXPECT_EQ(film->delaysCentiseconds, (std::vector<std::int32_t>{50, 7}));
    EXPECT_EQ(colourAt(film->frames[1], 1, 2), (Colour{0, 0, 255}));
    EXPECT_EQ(colourAt(film->frames[1], 2, 2), (Colour{255, 0, 0}));
    EXPECT_EQ(colourAt(film->frames[1], 1, 1), (Colour{255, 0, 0}));
}

TEST(VideoFile, WritesH264FramesThatDecodeCloseToTheirColours) {
    testing_support::TemporaryDirectory folder;
    auto video = VideoFile::create(folder.file("a.mp4"), {64, 48, 10, 18});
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

    auto film = readVideo(folder.file("a.mp4"));
    ASSERT_TRUE(film.ok()) << film.reason();
    EXPECT_EQ(film->codecName, "h264");
    EXPECT_EQ(film->width, 64);
    EXPECT_DOUBLE_EQ(film->framesPerSecond, 10.0);
    ASSERT_EQ(film->frames.size(), 12u);
    const Colour early = colourAt(film->frames[5], 30, 20);
    const Colour late = colourAt(film->frames[6], 30, 20);
    EXPECT_GT(early.red, 230);
    EXPECT_LT(early.blue, 25);
    EXPECT_GT(late.blue, 230);
    EXPECT_LT(late.red, 25);
}

}  // namespace
}  // namespace platform
