#include "lens/pixel_readout.h"

#include <gtest/gtest.h>

namespace lens {
namespace {

using platform::Rect;

// A 4 x 3 map drawn into 40 x 30 window pixels at (100, 50), or zoomed so that only part of it
// shows within the window part at (0, 55).
TEST(PixelReadoutTest, FindsTheMapPixelUnderAWindowPixel) {
    const PictureSize map{4, 3};
    const Rect fitted{100, 50, 40, 30};
    const Rect window{0, 0, 640, 480};
    const struct {
        Rect target;
        Rect shown;
        std::int32_t x;
        std::int32_t y;
        std::optional<MapPixel> pixel;
    } cases[] = {
        {fitted, window, 100, 50, MapPixel{0, 0}},  // top-left: row 0 is the top row
        {fitted, window, 139, 79, MapPixel{3, 2}},  // bottom-right
        {fitted, window, 109, 59, MapPixel{0, 0}},  // the last window pixel of the first
        {fitted, window, 110, 60, MapPixel{1, 1}},  // and the first of the next
        {fitted, window, 99, 60, std::nullopt},     // left of the picture
        {fitted, window, 140, 60, std::nullopt},    // right of it
        {fitted, window, 120, 80, std::nullopt},    // below it
        {{-400, -300, 4000, 3000}, {0, 55, 640, 425}, 0, 100, MapPixel{0, 0}},
        {{-400, -300, 4000, 3000}, {0, 55, 640, 425}, 639, 479, MapPixel{1, 0}},
        {{-400, -300, 4000, 3000}, {0, 55, 640, 425}, 10, 40, std::nullopt},  // under the band
        // a map of 1 x 5000 pixels in one column of the window
        {{320, 5, 1, 470}, window, 320, 5, MapPixel{0, 5}},  // the window pixel's centre
        {{320, 5, 1, 470}, window, 320, 474, MapPixel{0, 4994}},
        {{320, 5, 1, 470}, window, 321, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        const PictureSize size = c.target.width == 1 ? PictureSize{1, 5000} : map;
        EXPECT_EQ(mapPixelAt(c.target, c.shown, size, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }
}

TEST(PixelReadoutTest, SaysWhereTheClassesInBothMapsAndTheOrderValue) {
    const SequenceViewer::PixelFacts changing{{31, 138, 73}, {213, 213, 229}, 4};
    const std::vector<ReadoutLine> lines = readoutLines({12, 3}, changing, "1990", "2000");
    const std::vector<ReadoutLine> expected = {
        {"column 12, row 3", std::nullopt},
        {"1990: #1F8A49", platform::Colour{31, 138, 73}},
        {"2000: #D5D5E5", platform::Colour{213, 213, 229}},
        {"order value 4: changes at step 5", std::nullopt},
    };
    EXPECT_EQ(lines, expected);

    // A legend names the classes it knows, and shows them in the colours it draws them in.
    const SequenceViewer::PixelFacts constant{{31, 138, 73}, {31, 138, 73}, std::nullopt};
    const ClassNames names = [](platform::Colour colour) -> std::optional<ShownClass> {
        if (colour == platform::Colour{31, 138, 73}) {
            return ShownClass{{10, 20, 30}, "Forest"};
        }
        return std::nullopt;
    };
    const std::vector<ReadoutLine> named = readoutLines({0, 0}, constant, "1990", "2000", names);
    ASSERT_EQ(named.size(), 4u);
    EXPECT_EQ(named[1], (ReadoutLine{"1990: Forest", platform::Colour{10, 20, 30}}));
    EXPECT_EQ(named[2], (ReadoutLine{"2000: Forest", platform::Colour{10, 20, 30}}));
    EXPECT_EQ(named[3].text, "unchanged");
    EXPECT_EQ(readoutLines({0, 0}, changing, "1990", "2000", names)[2].text, "2000: #D5D5E5");
}

// Maps from a GIS hold class values (value 3 reads as the colour #000003); the readout shows
// each in its legend colour with its name and value, NoData as the background.
TEST(PixelReadoutTest, NamesTheClassesOfALegendByTheirValues) {
    common::ClassDrawing drawing;
    const common::ColorPixel forest{73, 141, 31};
    const common::ColorPixel pasture{142, 222, 237};
    drawing.classes = {{3, forest, "Forest Formation"}, {15, pasture, ""}};
    drawing.colours.set(common::classColourOfValue(3), forest);
    drawing.colours.set(common::classColourOfValue(15), pasture);
    drawing.colours.set(common::classColourOfValue(27), common::kBackgroundColour);
    const ClassNames names = classNamesOf(drawing);
    ASSERT_TRUE(names);
    const SequenceViewer::PixelFacts facts{{0, 0, 3}, {0, 0, 15}, 0};
    const std::vector<ReadoutLine> lines = readoutLines({5, 6}, facts, "1985", "1986", names);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], (ReadoutLine{"1985: Forest Formation (3)", platform::Colour{31, 141, 73}}));
    EXPECT_EQ(lines[2], (ReadoutLine{"1986: class 15", platform::Colour{237, 222, 142}}));
    const std::optional<ShownClass> noData = names({0, 0, 27});
    ASSERT_TRUE(noData);
    EXPECT_EQ(noData->words, "no data");
    EXPECT_EQ(noData->drawn, platform::kWhite);

    // A BMP series' colours are its classes: no lookup, the readout gives the colour.
    EXPECT_FALSE(classNamesOf(common::ClassDrawing{}));
}

}  // namespace
}  // namespace lens
