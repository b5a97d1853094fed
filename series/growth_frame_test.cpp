#include "series/growth_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/test_series.h"

namespace series {
namespace {

using common::ColorPixel;
using testing_support::test_series::pixelAt;

using Rows = std::vector<std::string>;

// A picture drawn as text, first string the top row, in the default class colours ('w' white).
platform::PixelBuffer picture(const Rows& rows) {
    const auto map = testing_support::mapFromText(rows, {{'w', ColorPixel{255, 255, 255}}});
    platform::PixelBuffer buffer{map.width, map.height, {}};
    for (std::int32_t row = map.height - 1; row >= 0; --row) {
        for (std::int32_t column = 0; column < map.width; ++column) {
            const auto pixel = map.pixels[static_cast<std::size_t>(row * map.width + column)];
            buffer.bytes.insert(buffer.bytes.end(), {pixel.blue, pixel.green, pixel.red, 0});
        }
    }
    return buffer;
}

void expectPicture(const platform::PixelBuffer& frame, const Rows& rows, const std::string& what) {
    const auto expected = picture(rows);
    ASSERT_EQ(frame.width, expected.width);
    ASSERT_EQ(frame.height, expected.height);
    for (std::int32_t row = 0; row < frame.height; ++row) {
        for (std::int32_t column = 0; column < frame.width; ++column) {
            EXPECT_EQ(pixelAt(frame, column, row), pixelAt(expected, column, row))
                << what << ": column " << column << ", row from top " << row;
        }
    }
}

// b grows from the right into a and c. Order 0 takes two pixels, order 1 none, order 2 three.
const Rows kSource = {"aaab", "aabb", "cccc"};
const Rows kTarget = {"abbb", "abbb", "ccbb"};
const Rows kStep0 = {"aabb", "aabb", "cccb"};
// Pixel indices count rows from the bottom: (2, top) is 2 + 4 * 2 = 10, (3, bottom) is 3.
const common::SequenceRecord kRecord{{2, 0, 3}, {10, 3, 9, 5, 2}};

GrowthFrame growth(GrowthOverlays overlays = {}) {
    return GrowthFrame(picture(kSource), picture(kTarget), kRecord, overlays);
}

std::vector<std::int32_t> changed(const GrowthFrame& frame) {
    return {frame.changedPixels().begin(), frame.changedPixels().end()};
}

TEST(GrowthFrame, StartsAtTheEarlierMapAndGrowsStepByStep) {
    auto frame = growth();
    EXPECT_EQ(frame.stepCount(), 3);
    EXPECT_EQ(frame.step(), -1);
    EXPECT_TRUE(frame.changedPixels().empty());
    expectPicture(frame.pixels(), kSource, "step -1");

    const struct {
        std::int32_t step;
        Rows picture;
        std::vector<std::int32_t> changed;  // column + 4 * rowFromTop
    } steps[] = {
        {0, kStep0, {2, 11}},
        {1, kStep0, {}},  // an empty order value switches nothing
        {2, kTarget, {1, 5, 10}},
    };
    for (const auto& s : steps) {
        frame.stepTo(s.step);
        EXPECT_EQ(frame.step(), s.step);
        expectPicture(frame.pixels(), s.picture, "step " + std::to_string(s.step));
        EXPECT_EQ(changed(frame), s.changed) << "step " << s.step;
    }
}

TEST(GrowthFrame, StepsBackAndJumpsBothWays) {
    auto frame = growth();
    frame.stepTo(2);
    EXPECT_EQ(changed(frame), (std::vector<std::int32_t>{2, 11, 1, 5, 10}));
    frame.stepTo(0);
    expectPicture(frame.pixels(), kStep0, "back to step 0");
    EXPECT_EQ(changed(frame), (std::vector<std::int32_t>{1, 5, 10}));
    frame.stepTo(-1);
    expectPicture(frame.pixels(), kSource, "back to step -1");
    frame.stepTo(1);
    expectPicture(frame.pixels(), kStep0, "forward to step 1");
}

TEST(GrowthFrame, StepsBeyondTheEndsStopAtTheMaps) {
    auto frame = growth();
    frame.stepTo(99);
    EXPECT_EQ(frame.step(), 2);
    expectPicture(frame.pixels(), kTarget, "step 99");
    frame.stepTo(-7);
    EXPECT_EQ(frame.step(), -1);
    expectPicture(frame.pixels(), kSource, "step -7");
}

TEST(GrowthFrame, OverlaysCoverTheMapsAndHideSwitchingPixels) {
    // The annotation covers a switching pixel (2, top) and a constant one (0, bottom); the
    // static element covers the switching pixel (2, bottom). 'x' and 'y' are their colours.
    const auto annotation = picture({"wwxw", "wwww", "xwww"});
    const auto staticElement = picture({"wwww", "wwww", "wwyw"});
    auto frame = growth({&annotation, &staticElement});
    expectPicture(frame.pixels(), {"aaxb", "aabb", "xcyc"}, "step -1");
    frame.stepTo(0);
    EXPECT_EQ(changed(frame), (std::vector<std::int32_t>{11}));
    frame.stepTo(2);
    EXPECT_EQ(changed(frame), (std::vector<std::int32_t>{1, 5}));
    expectPicture(frame.pixels(), {"abxb", "abbb", "xcyb"}, "step 2");
    frame.stepTo(-1);
    expectPicture(frame.pixels(), {"aaxb", "aabb", "xcyc"}, "back to step -1");
}

TEST(GrowthFrame, APairWithoutChangesHasNoSteps) {
    GrowthFrame frame(picture(kSource), picture(kSource), common::SequenceRecord{}, {});
    EXPECT_EQ(frame.stepCount(), 0);
    frame.stepTo(3);
    EXPECT_EQ(frame.step(), -1);
    EXPECT_TRUE(frame.changedPixels().empty());
    expectPicture(frame.pixels(), kSource, "no steps");
}

// The record must list exactly the pixels whose colour changes; overlays hide nothing from the
// check. Faults name the first pixel by index (rows from the bottom) and its first order value.
TEST(GrowthFrame, FindsARecordThatDoesNotFitItsMaps) {
    const auto annotation = picture({"wwxw", "wwww", "xwww"});  // covers changing pixel 10
    const struct {
        const char* what;
        common::SequenceRecord record;
        std::optional<ListingFault> fault;
    } cases[] = {
        {"fits", kRecord, std::nullopt},
        {"a pixel listed twice", {{2, 0, 4}, {10, 3, 9, 5, 2, 10}}, std::nullopt},
        {"an unchanged pixel listed", {{2, 0, 4}, {10, 3, 9, 5, 2, 0}}, ListingFault{0, 2}},
        {"a changing pixel left out", {{2, 0, 2}, {10, 3, 9, 5}}, ListingFault{2, -1}},
        {"a hidden changing pixel left out", {{1, 0, 3}, {3, 9, 5, 2}}, ListingFault{10, -1}},
        {"one swapped for another", {{2, 0, 3}, {10, 3, 9, 5, 1}}, ListingFault{1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GrowthFrame frame(picture(kSource), picture(kTarget), c.record, {&annotation, nullptr});
        ASSERT_EQ(frame.listingFault().has_value(), c.fault.has_value());
        if (c.fault) {
            EXPECT_EQ(frame.listingFault()->pixelIndex, c.fault->pixelIndex);
            EXPECT_EQ(frame.listingFault()->orderValue, c.fault->orderValue);
        }
    }
}

}  // namespace
}  // namespace series
