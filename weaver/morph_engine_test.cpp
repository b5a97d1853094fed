#include "weaver/morph_engine.h"

#include <gtest/gtest.h>

#include "weaver/engine_fixture.h"

namespace weaver {
namespace {

TEST(ClassCode, IsTheExactColour) {
    EXPECT_EQ(classCode({0, 0, 0}), 0);
    EXPECT_EQ(classCode({3, 2, 1}), 1002003);
    EXPECT_EQ(classCode({255, 255, 255}), 255255255);
}

TEST(MorphEngine, SingleChangedPixelBesideItsNewClass) {
    EngineRun run = runEngine({"aaa",
                               "aba",
                               "aaa"},
                              {"aaa",
                               "aaa",
                               "aaa"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"...",
                                        ".1.",
                                        "..."}));
    EXPECT_EQ(run.record.orderSizes, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(run.record.pixelIndices, (std::vector<std::int32_t>{4}));
}

TEST(MorphEngine, IdenticalMapsGiveOrderCountZero) {
    EngineRun run = runEngine({"ab", "ba"}, {"ab", "ba"});
    ASSERT_TRUE(run.ordered);
    EXPECT_TRUE(run.record.orderSizes.empty());
    EXPECT_TRUE(run.record.pixelIndices.empty());
}

// The pixel index is column + width * row with rows from the bottom; within an order value the
// pixels are in column-major order, so (0,0), (0,1), (1,0) give 0, 3, 1.
TEST(MorphEngine, ListsFollowColumnMajorOrderAndBottomUpRows) {
    EngineRun run = runEngine({"bbbb",
                               "aabb",
                               "abbb"},
                              {"bbbb",
                               "bbbb",
                               "bbbb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"....",
                                        "11..",
                                        "1..."}));
    EXPECT_EQ(run.record.orderSizes, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(run.record.pixelIndices, (std::vector<std::int32_t>{0, 4, 5}));
}

TEST(MorphEngine, RegionsAreEightConnectedAndCountTheirOwnSteps) {
    // Two runs of c that change to b, one seeded at each end; the second starts its own count
    // at 1 although it is found later in the scan.
    EngineRun run = runEngine({"aaaaaaa",
                               "bccccaa",
                               "aaaaaaa",
                               "aacccca",
                               "aaaaaab"},
                              {"aaaaaaa",
                               "bbbbbaa",
                               "aaaaaaa",
                               "aabbbba",
                               "aaaaaab"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".......",
                                        ".1234..",
                                        ".......",
                                        "..4321.",
                                        "......."}));
}

TEST(MorphEngine, CellsFromDifferentClassesJoinOneRegion) {
    // c and d both become b and touch diagonally: one region grown from the single seed.
    EngineRun run = runEngine({"aaaaa",
                               "bcaaa",
                               "aadaa",
                               "aaada"},
                              {"aaaaa",
                               "bbaaa",
                               "aabaa",
                               "aaaba"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".....",
                                        ".1...",
                                        "..2..",
                                        "...3."}));
}

TEST(MorphEngine, ChangingCellCanSeedAnotherRegion) {
    // The middle b becomes c; its source class b seeds the a that becomes b beside it.
    EngineRun run = runEngine({"cba"}, {"ccb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".11"}));
}

TEST(MorphEngine, RegionAtTheBorderIgnoresTheFrame) {
    EngineRun run = runEngine({"aa",
                               "ab"},
                              {"bb",
                               "bb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"11",
                                        "1."}));
}

TEST(MorphEngine, SeedlessRegionIsReported) {
    EngineRun run = runEngine({"aaa",
                               "aaa"},
                              {"aaa",
                               "aba"});
    EXPECT_FALSE(run.ordered);
}

}  // namespace
}  // namespace weaver
