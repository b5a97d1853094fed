/*
 * Tests of the automaton ordering, each run through runEngine on a small picture. They check that
 * ordering succeeded, which order values the pixels get, and how many pixels share each value,
 * including gap-free numbering and a lower bound from the distance to the seed.
 */
#include "weaver/automaton_ordering.h"

#include <gtest/gtest.h>

#include "testing/engine_fixture.h"

namespace weaver {
namespace {

TEST(AutomatonOrdering, OneCellWithOneSeedSwitchesAtStepOne) {
    EngineRun run = runEngine({"ba"}, {"bb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".1"}));
    // orderSizes is indexed by order value from 1, so two entries mean only value 1 was used.
    EXPECT_EQ(run.record.orderSizes.size(), 2u);
}

TEST(AutomatonOrdering, StraightRunSwitchesOnePixelPerStep) {
    EngineRun run = runEngine({"baaaaaaaaaaaaaa"}, {"bbbbbbbbbbbbbbb"});
    ASSERT_TRUE(run.ordered);
    // Symbols run 1 to 9, then a for 10, so e is 14, the farthest of the 14 non-seed pixels.
    EXPECT_EQ(run.orders, (OrderPicture{".123456789abcde"}));
    EXPECT_EQ(run.record.orderSizes.size(), 15u);
}

// A long run passes promotion at productive steps 10, 20, 30, ... and still switches one
// pixel per step in the order of its distance from the seed.
TEST(AutomatonOrdering, LongRunKeepsOnePixelPerStepThroughPromotions) {
    std::string source = "b" + std::string(60, 'a');
    std::string target(61, 'b');
    EngineRun run = runEngine({source}, {target});
    ASSERT_TRUE(run.ordered);
    // With 60 non-seed pixels, one per step, values 1 to 60 need 61 entries, passing promotion at
    // productive steps 10, 20 and so on up to 60.
    EXPECT_EQ(run.record.orderSizes.size(), 61u);
    for (std::size_t k = 1; k < run.record.orderSizes.size(); ++k) {
        EXPECT_EQ(run.record.orderSizes[k], 1) << "order value " << k;
        // The k-th switched pixel is column k, exactly k cells from the seed in column 0.
        EXPECT_EQ(run.record.pixelIndices[k - 1], static_cast<std::int32_t>(k));
    }
}

// No pixel switches earlier than its 8-neighbour distance from the nearest seed through the
// region; values are consecutive from 1.
TEST(AutomatonOrdering, NoPixelSwitchesBeforeItsDistanceFromTheSeeds) {
    const std::vector<std::string> source = {"aaaaaaaaaa", "aaaaaaaaaa", "aaaaaaaaaa",
                                             "aaaaaaaaaa", "baaaaaaaaa", "aaaaaaaaaa"};
    std::vector<std::string> target(source.size(), std::string(10, 'b'));
    EngineRun run = runEngine(source, target);
    ASSERT_TRUE(run.ordered);
    const std::int32_t seedColumn = 0;
    const std::int32_t seedRowFromTop = 4;
    std::vector<bool> used(run.record.orderSizes.size(), false);
    for (std::size_t r = 0; r < run.orders.size(); ++r) {
        for (std::size_t c = 0; c < run.orders[r].size(); ++c) {
            char symbol = run.orders[r][c];
            if (symbol == '.') {
                continue;
            }
            std::int32_t order = symbol <= '9' ? symbol - '0' : symbol - 'a' + 10;
            // Diagonal neighbours count, so the distance is the larger offset: row 0, column 3 is
            // max(3, 4) = 4.
            std::int32_t distance =
                std::max(std::abs(static_cast<std::int32_t>(c) - seedColumn),
                         std::abs(static_cast<std::int32_t>(r) - seedRowFromTop));
            EXPECT_GE(order, distance) << "row " << r << " column " << c;
            used[static_cast<std::size_t>(order)] = true;
        }
    }
    // Index 0 is no order value, so it is skipped.
    for (std::size_t k = 1; k < used.size(); ++k) {
        EXPECT_TRUE(used[k]) << "order value " << k << " is a gap";
    }
}

}  // namespace
}  // namespace weaver
