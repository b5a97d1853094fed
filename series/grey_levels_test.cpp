#include "series/grey_levels.h"

#include <gtest/gtest.h>

#include <numeric>

namespace series {
namespace {

// The number of order steps in each level.
std::vector<std::int64_t> stepsPerLevel(const std::vector<std::int32_t>& counts,
                                        const GreyLevels& levels) {
    std::vector<std::int64_t> prefix(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        prefix[i + 1] = prefix[i] + counts[i];
    }
    std::vector<std::int64_t> steps;
    std::size_t step = 0;
    for (std::int32_t j = 0; j < levels.levelCount; ++j) {
        std::size_t first = step;
        // A step belongs to the level its pixels fall in; steps without pixels are not placed.
        while (step < counts.size() && prefix[step + 1] <= levels.levelOffsets[j + 1]) {
            ++step;
        }
        steps.push_back(static_cast<std::int64_t>(step - first));
    }
    return steps;
}

TEST(PartitionLevels, FewStepsAreOneLevelEach) {
    const std::vector<std::int32_t> counts = {3, 0, 4, 1, 2};
    GreyLevels levels = partitionLevels(counts, kMaxLevels);
    EXPECT_EQ(levels.levelCount, 5);
    EXPECT_EQ(levels.levelOffsets, (std::vector<std::int64_t>{0, 3, 3, 7, 8, 10}));
    EXPECT_EQ(greyOfLevel(0), 192);
    EXPECT_EQ(greyOfLevel(4), 188);
    EXPECT_EQ(greyOfLevel(127), 65);
}

TEST(PartitionLevels, NoStepGivesNoLevel) {
    GreyLevels levels = partitionLevels({}, kMaxLevels);
    EXPECT_EQ(levels.levelCount, 0);
    EXPECT_EQ(levels.levelOffsets, std::vector<std::int64_t>{0});
}

TEST(PartitionLevels, ExactlyMaxStepsKeepOneLevelEachAndOneMoreJoinsTwo) {
    const std::vector<std::int32_t> steps128(128, 1);
    GreyLevels levels = partitionLevels(steps128, kMaxLevels);
    EXPECT_EQ(levels.levelCount, 128);
    std::vector<std::int64_t> expected(129);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(levels.levelOffsets, expected);

    const std::vector<std::int32_t> steps129(129, 1);
    levels = partitionLevels(steps129, kMaxLevels);
    EXPECT_EQ(levels.levelCount, 128);
    expected.back() = 129;  // the last level holds steps 127 and 128
    EXPECT_EQ(levels.levelOffsets, expected);
}

TEST(PartitionLevels, HugeLastStepLeavesTheEarlyStepsInOneLevel) {
    std::vector<std::int32_t> counts(200, 1);
    counts.back() = 1'000'000;
    GreyLevels levels = partitionLevels(counts, kMaxLevels);
    ASSERT_EQ(levels.levelCount, 128);
    // Level 0 holds steps 0 to 72, then steps 73 to 199 get a level each.
    EXPECT_EQ(levels.levelOffsets[0], 0);
    for (std::int32_t j = 1; j < 128; ++j) {
        EXPECT_EQ(levels.levelOffsets[j], 72 + j) << j;
    }
    EXPECT_EQ(levels.levelOffsets[128], 199 + 1'000'000);
}

// 200 equal steps of 100,000 pixels: 20,000,000 changing pixels, more than 32-bit thresholds
// (total * 128) could hold. Even steps must still make even levels of one or two steps.
TEST(PartitionLevels, MorePixelsThan32BitThresholdsHoldStayEven) {
    const std::vector<std::int32_t> counts(200, 100'000);
    GreyLevels levels = partitionLevels(counts, kMaxLevels);
    ASSERT_EQ(levels.levelCount, 128);
    EXPECT_EQ(levels.levelOffsets.back(), 20'000'000);
    for (std::int64_t steps : stepsPerLevel(counts, levels)) {
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, 2);
    }
}

// Empty steps after all pixels are counted pass every threshold at once; the levels must stay
// within their table and end at the total.
TEST(PartitionLevels, EmptyStepsAtTheEndStayInsideTheTable) {
    std::vector<std::int32_t> counts(300, 0);
    counts[0] = 5;
    GreyLevels levels = partitionLevels(counts, kMaxLevels);
    ASSERT_EQ(levels.levelCount, 128);
    ASSERT_EQ(levels.levelOffsets.size(), 129u);
    EXPECT_EQ(levels.levelOffsets[0], 0);
    for (std::size_t j = 1; j < 129; ++j) {
        EXPECT_EQ(levels.levelOffsets[j], 5) << j;
    }

    levels = partitionLevels(std::vector<std::int32_t>(300, 0), kMaxLevels);
    EXPECT_EQ(levels.levelOffsets, std::vector<std::int64_t>(129, 0));
}

TEST(PartitionLevels, OffsetsAlwaysRiseToTheTotal) {
    // Uneven counts with a few empty steps, more steps than levels.
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < 1000; ++i) {
        counts.push_back(i % 7 == 3 ? 0 : (i * 37) % 101 + 1);
    }
    GreyLevels levels = partitionLevels(counts, kMaxLevels);
    ASSERT_EQ(levels.levelCount, 128);
    EXPECT_EQ(levels.levelOffsets.front(), 0);
    EXPECT_EQ(levels.levelOffsets.back(), std::accumulate(counts.begin(), counts.end(), 0LL));
    for (std::size_t j = 0; j + 1 < levels.levelOffsets.size(); ++j) {
        EXPECT_LT(levels.levelOffsets[j], levels.levelOffsets[j + 1]) << j;
    }
}

}  // namespace
}  // namespace series
