#include "series/growth_decor.h"

#include <gtest/gtest.h>

namespace series {
namespace {

using platform::Rect;

TEST(GrowthDecorTest, PairLabelJoinsTheYearsWithAnArrow) {
    EXPECT_EQ(pairLabel("1990", "2000"), "1990 \u2192 2000");
}

// A picture 300 x 150 at (20, 10): the bar is 2 rows high (150 / 150 is less), the label box
// 4 pixels above it and from the left edge.
TEST(GrowthDecorTest, LabelSitsAboveTheBarInTheBottomLeftCorner) {
    const Rect picture{20, 10, 300, 150};
    const struct {
        std::optional<double> progress;
        std::int32_t barSteps;
        Rect label;
        Rect filled;
        Rect track;
    } cases[] = {
        {std::nullopt, 0, {24, 126, 58, 30}, {}, {}},  // no bar: the label 4 above the bottom
        {0.0, 0, {24, 124, 58, 30}, {20, 158, 0, 2}, {20, 158, 300, 2}},
        {0.5, 0, {24, 124, 58, 30}, {20, 158, 150, 2}, {170, 158, 150, 2}},
        {1.0, 0, {24, 124, 58, 30}, {20, 158, 300, 2}, {320, 158, 0, 2}},
        {1.5, 0, {24, 124, 58, 30}, {20, 158, 300, 2}, {320, 158, 0, 2}},     // clamped
        {0.39, 10, {24, 124, 58, 30}, {20, 158, 90, 2}, {110, 158, 210, 2}},  // in tenths
        {0.4, 10, {24, 124, 58, 30}, {20, 158, 120, 2}, {140, 158, 180, 2}},
    };
    for (const auto& c : cases) {
        const DecorPlaces places = placeDecor(picture, 50, 22, c.progress, c.barSteps);
        EXPECT_EQ(places.label, c.label) << c.progress.value_or(-1);
        EXPECT_EQ(places.barFilled, c.filled) << c.progress.value_or(-1);
        EXPECT_EQ(places.barTrack, c.track) << c.progress.value_or(-1);
    }
}

TEST(GrowthDecorTest, BarThickensWithTheHeightAndNoTextMeansNoLabel) {
    const DecorPlaces places = placeDecor({0, 0, 1920, 1080}, 0, 30, 0.25);
    EXPECT_EQ(places.label, Rect{});
    EXPECT_EQ(places.barFilled, (Rect{0, 1073, 480, 7}));
    EXPECT_EQ(places.barTrack, (Rect{480, 1073, 1440, 7}));
}

// A map one row high is filmed one row high: the bar stays on that row, where reel fills it.
TEST(GrowthDecorTest, BarStaysInsideAPictureOneRowHigh) {
    const DecorPlaces places = placeDecor({0, 0, 40, 1}, 0, 30, 0.5);
    EXPECT_EQ(places.barFilled, (Rect{0, 0, 20, 1}));
    EXPECT_EQ(places.barTrack, (Rect{20, 0, 20, 1}));
}

}  // namespace
}  // namespace series
