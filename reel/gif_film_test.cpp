#include "reel/gif_film.h"

#include <gtest/gtest.h>

#include "testing/film_reading.h"
#include "testing/test_support.h"

namespace reel {
namespace {

TEST(GifColours, CommonestColoursFirstAndMoreThan255OnlyWhenAsked) {
    GifColours colours;
    colours.add({1, 2, 3}, 5);
    colours.add({9, 9, 9}, 50);
    colours.add({1, 2, 3}, 100);
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    EXPECT_EQ(*palette, (std::vector<platform::Colour>{{1, 2, 3}, {9, 9, 9}}));

    for (int i = 0; i < 300; ++i) {
        colours.add({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 200});
    }
    auto refused = colours.palette(false);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.reason().find("302 colours"), std::string::npos) << refused.reason();
    auto quantised = colours.palette(true);
    ASSERT_TRUE(quantised.ok());
    EXPECT_EQ(quantised->size(), 255u);
    EXPECT_EQ(quantised->front(), (platform::Colour{1, 2, 3}));
}

TEST(GifColours, CountsThePixelsOfAPicture) {
    platform::PixelBuffer picture{3, 1, {10, 20, 30, 0, 10, 20, 30, 7, 1, 1, 1, 0}};
    GifColours colours;
    colours.addPicture(picture);
    colours.add({5, 5, 5}, 1);
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    // Bytes are blue, green, red: the picture's commonest colour is red 30, green 20, blue 10.
    EXPECT_EQ(palette->front(), (platform::Colour{30, 20, 10}));
    EXPECT_EQ(palette->size(), 3u);
}

// Spare colours fill the room the pictures leave, after their colours and once each; they never
// make a palette too large.
TEST(GifColours, SpareColoursTakeOnlyTheRoomLeft) {
    GifColours colours;
    colours.add({9, 9, 9}, 50);
    for (std::uint8_t grey : {0, 9, 128, 0}) {
        colours.addSpare({grey, grey, grey});
    }
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    EXPECT_EQ(*palette, (std::vector<platform::Colour>{{9, 9, 9}, {0, 0, 0}, {128, 128, 128}}));

    for (int i = 0; i < 253; ++i) {
        colours.add({static_cast<std::uint8_t>(i), 1, 200});
    }
    palette = colours.palette(false);
    ASSERT_TRUE(palette.ok()) << palette.reason();
    EXPECT_EQ(palette->size(), 255u);
    EXPECT_EQ(palette->back(), (platform::Colour{0, 0, 0}));  // one place left: the first spare
}

// The colour table's size (a power of two) and the LZW minimum code size of the first image, as
// the file states them.
struct TableSizes {
    std::size_t colours = 0;
    int minimumCodeSize = 0;
};

TableSizes tableSizesOf(const std::vector<std::uint8_t>& gif) {
    TableSizes sizes;
    sizes.colours = std::size_t{2} << (gif.at(10) & 7);
    std::size_t at = 13 + 3 * sizes.colours;
    while (gif.at(at) == 0x21) {  // extensions: label, then sub-blocks up to an empty one
        at += 2;
        while (gif.at(at) != 0) {
            at += gif.at(at) + 1;
        }
        ++at;
    }
    EXPECT_EQ(gif.at(at), 0x2C);  // the image descriptor, 10 bytes, then the code size
    sizes.minimumCodeSize = gif.at(at + 10);
    return sizes;
}

platform::PixelBuffer pictureOf(const std::vector<platform::Colour>& palette, int shift) {
    platform::PixelBuffer picture{8, 6, {}};
    picture.bytes.resize(8 * 6 * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const platform::Colour colour =
                palette[(x + y + (x == 5 && y > 1 ? shift : 0)) % palette.size()];
            const auto byte = static_cast<std::size_t>(y * picture.width + x) * 4;
            picture.bytes[byte] = colour.blue;
            picture.bytes[byte + 1] = colour.green;
            picture.bytes[byte + 2] = colour.red;
        }
    }
    return picture;
}

// "Unchanged" takes the index after the film's colours, so the colour table is the smallest
// that holds both and LZW codes start as short as it allows; every frame still shows its own
// pixels.
TEST(GifFilm, ColourTableHoldsJustThePaletteAndUnchanged) {
    const struct {
        std::size_t paletteColours;
        std::size_t tableColours;
        int minimumCodeSize;  // GIF's smallest is 2
    } cases[] = {{1, 2, 2}, {3, 4, 2}, {4, 8, 3}, {31, 32, 5}, {32, 64, 6}, {255, 256, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paletteColours);
        std::vector<platform::Colour> palette;
        for (std::size_t i = 0; i < c.paletteColours; ++i) {
            palette.push_back(
                {static_cast<std::uint8_t>(i), 100, static_cast<std::uint8_t>(255 - i)});
        }
        const std::vector<platform::PixelBuffer> frames = {
            pictureOf(palette, 0), pictureOf(palette, 1), pictureOf(palette, 1)};
        testing_support::TemporaryDirectory folder;
        const std::string path = folder.file("film.gif");
        auto sink = gifSink(path, {8, 6}, 10, palette);
        ASSERT_TRUE(sink.ok()) << sink.reason();
        for (const auto& frame : frames) {
            ASSERT_TRUE((*sink)->addFrame(frame).ok());
        }
        ASSERT_TRUE((*sink)->finish().ok());

        const TableSizes sizes = tableSizesOf(testing_support::readBytes(path));
        EXPECT_EQ(sizes.colours, c.tableColours);
        EXPECT_EQ(sizes.minimumCodeSize, c.minimumCodeSize);
        auto film = testing_support::readGif(path);
        ASSERT_TRUE(film.ok()) << film.reason();
        // With one colour the second frame equals the first and only lengthens it.
        const std::size_t shown = c.paletteColours == 1 ? 1 : 2;
        ASSERT_EQ(film->frames.size(), shown);
        for (std::size_t i = 0; i < shown; ++i) {
            for (std::size_t byte = 0; byte < frames[i].bytes.size(); byte += 4) {
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    ASSERT_EQ(film->frames[i].bytes[byte + channel],
                              frames[i].bytes[byte + channel])
                        << "frame " << i << ", pixel " << byte / 4;
                }
            }
        }
        EXPECT_EQ(film->delaysCentiseconds.back(), shown == 1 ? 30 : 20);
    }
}

// A GIF frame lasts at most 655.35 s; a still picture held longer is split over frames that
// change nothing, so the film lasts as long as its frames say and shows what they show.
TEST(GifFilm, HoldsLongerThanAFrameCanLastKeepTheirTime) {
    const std::vector<platform::Colour> palette = {{10, 20, 30}, {200, 100, 50}};
    const struct {
        std::int32_t stillFrames;  // the first picture, at 1 frame a second
        std::size_t shownFrames;   // the GIF's frames: the parts of the hold, then the change
    } cases[] = {{655, 2}, {656, 3}, {3000, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stillFrames);
        testing_support::TemporaryDirectory folder;
        const std::string path = folder.file("film.gif");
        auto sink = gifSink(path, {8, 6}, 1, palette);
        ASSERT_TRUE(sink.ok()) << sink.reason();
        for (std::int32_t frame = 0; frame < c.stillFrames; ++frame) {
            ASSERT_TRUE((*sink)->addFrame(pictureOf(palette, 0)).ok());
        }
        ASSERT_TRUE((*sink)->addFrame(pictureOf(palette, 1)).ok());
        ASSERT_TRUE((*sink)->finish().ok());
        auto film = testing_support::readGif(path);
        ASSERT_TRUE(film.ok()) << film.reason();
        ASSERT_EQ(film->frames.size(), c.shownFrames);
        std::int64_t total = 0;
        for (std::int32_t delay : film->delaysCentiseconds) {
            EXPECT_GE(delay, 2);
            EXPECT_LE(delay, 0xFFFF);
            total += delay;
        }
        EXPECT_EQ(total, (c.stillFrames + 1) * std::int64_t{100});
        EXPECT_EQ(film->frames[c.shownFrames - 2].bytes, film->frames.front().bytes);
        EXPECT_NE(film->frames.back().bytes, film->frames.front().bytes);
    }
}

}  // namespace
}  // namespace reel
