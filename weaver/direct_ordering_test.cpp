/*
 * Checks the direct ordering through whole engine runs on text maps: exact orders for a single
 * cell and a straight run, a lower bound set by the distance from the seeds, and that every
 * changing pixel is listed once.
 */
#include "weaver/direct_ordering.h"

#include <gtest/gtest.h>

#include "testing/engine_fixture.h"

namespace weaver {
namespace {

const EngineOptions kDirect{true, true};

TEST(DirectOrdering, OneCellAndStraightRun) {
    // The b already in the source is the seed, so the one changing pixel gets order 1.
    EXPECT_EQ(runEngine({"ba"}, {"bb"}, kDirect).orders, (OrderPicture{".1"}));
    EngineRun run = runEngine({"baaaaaaaaaaa"}, {"bbbbbbbbbbbb"}, kDirect);
    ASSERT_TRUE(run.ordered);
    // Eleven changing cells in a row, one step each: orders 1 to 9, then a and b in base 36.
    EXPECT_EQ(run.orders, (OrderPicture{".123456789ab"}));
    // One more entry than the eleven order values used.
    EXPECT_EQ(run.record.orderSizes.size(), 12u);
}

// After step k only cells within distance k of a seed hold any potential, so none switches
// earlier than its distance; the values used are consecutive from 1.
TEST(DirectOrdering, NoPixelSwitchesBeforeItsDistanceFromTheSeeds) {
    const std::vector<std::string> source = {"aaaaaaaa", "aaaaaaaa", "aaabaaaa", "aaaaaaaa",
                                             "aaaaaaaa"};
    std::vector<std::string> target(source.size(), std::string(8, 'b'));
    EngineRun run = runEngine(source, target, kDirect);
    ASSERT_TRUE(run.ordered);
    std::vector<bool> used(run.record.orderSizes.size(), false);
    for (std::int32_t r = 0; r < 5; ++r) {
        for (std::int32_t c = 0; c < 8; ++c) {
            char symbol = run.orders[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (symbol == '.') {
                continue;
            }
            // Only digits are read, so this holds only while every order stays below 10; the
            // farthest cell here is 4 from the seed.
            std::int32_t order = symbol - '0';
            // The Chebyshev distance from the seed at column 3 of text row 2.
            EXPECT_GE(order, std::max(std::abs(c - 3), std::abs(r - 2))) << r << "," << c;
            used[static_cast<std::size_t>(order)] = true;
        }
    }
    for (std::size_t k = 1; k < used.size(); ++k) {
        EXPECT_TRUE(used[k]) << "order value " << k << " is a gap";
    }
}

// Both orderings list every changing pixel exactly once: the 23 pixels that become b.
TEST(DirectOrdering, OrdersEveryChangingPixelOnce) {
    const std::vector<std::string> source = {"aaaaaa", "acccaa", "acbcaa", "aaaaaa"};
    const std::vector<std::string> target = {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"};
    for (EngineOptions options : {EngineOptions{}, kDirect}) {
        EngineRun run = runEngine(source, target, options);
        ASSERT_TRUE(run.ordered);
        std::int32_t listed = 0;
        for (std::int32_t size : run.record.orderSizes) {
            listed += size;
        }
        // The 24 pixels less the one b the source already has; the c pixels change to b as well.
        EXPECT_EQ(listed, 23);
        EXPECT_EQ(run.record.pixelIndices.size(), 23u);
    }
}

}  // namespace
}  // namespace weaver
