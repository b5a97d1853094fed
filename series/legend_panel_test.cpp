/*
 * Tests how legend lines come from a class drawing, where the legend's room lies, how layOutLegend
 * fills columns from the bottom-right corner and counts what it hides, and what drawLegend paints.
 * A measure of six pixels a character and ten-pixel lines make every width exact, so each expected
 * rectangle can be worked by hand from the padding of 4.
 */
#include "series/legend_panel.h"

#include <gtest/gtest.h>

namespace series {
namespace {

using platform::Colour;
using platform::Rect;

// A font of 6 pixels a character; lines 10 pixels high, so a swatch takes 10 + 4.
std::int32_t sixEach(std::string_view text) {
    return static_cast<std::int32_t>(6 * text.size());
}
constexpr std::int32_t kLineHeight = 10;

// Seven classes of five letters: 14 + 30 = 44 pixels a line.
std::vector<LegendLine> classLines(std::size_t count) {
    // Each line gets its own first colour byte, 0 to 180 in steps of 30; count must not exceed the
    // seven names.
    const char* names[] = {"Alpha", "Bravo", "Delta", "Gamma", "Kappa", "Omega", "Sigma"};
    std::vector<LegendLine> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back({names[i], Colour{static_cast<std::uint8_t>(i * 30), 0, 0}});
    }
    return lines;
}

TEST(LegendPanelTest, NamesTheClassesOrGivesTheirValues) {
    common::ClassDrawing drawing;
    // The colour bytes come out reversed in the line's Colour, {73, 141, 31} becoming {31, 141,
    // 73}, and the class with an empty name is listed by its value, 15.
    drawing.classes = {{3, {73, 141, 31}, "Forest Formation"}, {15, {142, 222, 237}, ""}};
    const std::vector<LegendLine> expected = {{"Forest Formation", Colour{31, 141, 73}},
                                              {"15", Colour{237, 222, 142}}};
    EXPECT_EQ(legendLines(drawing), expected);
    EXPECT_TRUE(legendLines(common::ClassDrawing{}).empty());
}

// The room lies right of the label's box and above the bar, below a band at the top.
TEST(LegendPanelTest, RoomKeepsClearOfTheLabelTheBarAndABand) {
    const Rect picture{20, 10, 300, 150};
    const DecorPlaces labelAndBar = placeDecor(picture, 50, 22, 0.5);  // label {24, 124, 58, 30}
    // Left edge 24 + 58 + 4 = 86 past the label, right edge 320 - 4 = 316, so 230 wide; top 10 + 4
    // = 14, bottom 14 + 140 = 154. A band of 30 rows moves the top to 44 and leaves 110.
    EXPECT_EQ(legendRoom(picture, labelAndBar), (Rect{86, 14, 230, 140}));
    EXPECT_EQ(legendRoom(picture, labelAndBar, 30), (Rect{86, 44, 230, 110}));
    // Here the room is the picture less 4 on every side, 292 x 142, so this decor cuts nothing
    // off.
    EXPECT_EQ(legendRoom(picture, placeDecor(picture, 0, 22, std::nullopt)),
              (Rect{24, 14, 292, 142}));
}

TEST(LegendPanelTest, FillsColumnsInTheBottomRightCornerAndCountsWhatDoesNotFit) {
    struct Placed {
        const char* text;
        std::int32_t x;
        std::int32_t y;
    };
    // Two rows fit (28 - 8) / 10; seven lines make four columns of 44, 8 apart: 4 * 44 + 3 * 8 + 8
    // = 208 wide at x 300 - 208 = 92. At width 200 only three fit (156), and Kappa's column ends
    // in "+2 more"; one row high at width 110, "+6 more" is 42 wide, so 44 + 8 + 42 + 8 = 102.
    const struct {
        const char* what;
        std::size_t classes;
        Rect room;
        Rect box;
        std::size_t hidden;
        std::vector<Placed> lines;
    } cases[] = {
        {"few classes: one column",
         3,
         {100, 20, 200, 150},
         {248, 132, 52, 38},
         0,
         {{"Alpha", 252, 136}, {"Bravo", 252, 146}, {"Delta", 252, 156}}},
        {"two rows fit: four columns",
         7,
         {0, 0, 300, 28},
         {92, 0, 208, 28},
         0,
         {{"Alpha", 96, 4},
          {"Bravo", 96, 14},
          {"Delta", 148, 4},
          {"Gamma", 148, 14},
          {"Kappa", 200, 4},
          {"Omega", 200, 14},
          {"Sigma", 252, 4}}},
        {"narrow: three columns, the last place for the rest",
         7,
         {0, 0, 200, 28},
         {44, 0, 156, 28},
         2,
         {{"Alpha", 48, 4},
          {"Bravo", 48, 14},
          {"Delta", 100, 4},
          {"Gamma", 100, 14},
          {"Kappa", 152, 4},
          {"+2 more", 152, 14}}},
        {"one line high: a line and the rest",
         7,
         {0, 0, 110, 18},
         {8, 0, 102, 18},
         6,
         {{"Alpha", 12, 4}, {"+6 more", 64, 4}}},
        {"narrower than one line", 7, {0, 0, 40, 100}, {}, 0, {}},
        {"lower than one line", 7, {0, 0, 200, 17}, {}, 0, {}},
        {"no classes", 0, {0, 0, 200, 100}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        const LegendLayout layout =
            layOutLegend(classLines(c.classes), c.room, kLineHeight, sixEach);
        EXPECT_EQ(layout.box, c.box) << c.what;
        EXPECT_EQ(layout.hidden, c.hidden) << c.what;
        // A count mismatch ends the whole test here, before the loop below could index past either
        // vector.
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].line.text, c.lines[i].text) << c.what;
            EXPECT_EQ(layout.lines[i].x, c.lines[i].x) << c.what << ": " << c.lines[i].text;
            EXPECT_EQ(layout.lines[i].y, c.lines[i].y) << c.what << ": " << c.lines[i].text;
            EXPECT_EQ(layout.lines[i].line.swatch.has_value(),
                      c.hidden == 0 || i + 1 < c.lines.size())
                << c.what << ": only \"+N more\" has no swatch";
        }
    }
}

// A red-and-blue class shows which byte is which: a swap would paint the swatch the other way.
TEST(LegendPanelTest, DrawsAWhiteBoxDarkEdgedSwatchesAndTheTexts) {
    const std::vector<LegendLine> lines = {{"Mine", Colour{200, 0, 40}},
                                           {"Lake", Colour{255, 255, 255}}};
    // Each line is 14 + 24 = 38 wide; three rows would fit but there are two lines, so the box is
    // 46 x 28 at (60 - 46, 40 - 28).
    const LegendLayout layout = layOutLegend(lines, {0, 0, 60, 40}, kLineHeight, sixEach);
    ASSERT_EQ(layout.box, (Rect{14, 12, 46, 28}));
    std::vector<std::pair<std::int32_t, std::string>> written;
    const TextPen pen{sixEach, [&](platform::Canvas&, std::int32_t x, std::int32_t y,
                                   std::string_view text, Colour colour) {
                          EXPECT_EQ(colour, platform::kBlack);
                          // x * 1000 + y packs a position into one number: the texts start at x 18
                          // + 14 = 32, y 16 and 26.
                          written.emplace_back(x * 1000 + y, std::string(text));
                      }};
    platform::Canvas canvas(60, 40);
    drawLegend(canvas, layout, pen);
    EXPECT_EQ(canvas.at(14, 12), platform::kWhite);  // the box's corner
    EXPECT_EQ(canvas.at(18, 17), platform::kBlack);  // the first swatch's edge
    EXPECT_EQ(canvas.at(22, 20), (Colour{200, 0, 40}));
    EXPECT_EQ(canvas.at(18, 27), platform::kBlack);  // a white class is edged all the same
    EXPECT_EQ(canvas.at(22, 30), platform::kWhite);
    // Left of the box the canvas keeps the black this test expects of a new canvas.
    EXPECT_EQ(canvas.at(13, 20), platform::kBlack);  // nothing outside the box
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{32016, "Mine"},
                                                                        {32026, "Lake"}};
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace series
