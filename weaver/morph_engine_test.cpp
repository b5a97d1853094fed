#include "weaver/morph_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/engine_fixture.h"
#include "weaver/skeleton/skeleton_extractor.h"

namespace weaver {
namespace {

TEST(ClassCode, IsTheExactColour) {
    EXPECT_EQ(classCode({0, 0, 0}), 0);
    EXPECT_EQ(classCode({3, 2, 1}), 1002003);
    EXPECT_EQ(classCode({255, 255, 255}), 255255255);
}

TEST(MorphEngine, SingleChangedPixelBesideItsNewClass) {
    EngineRun run = runEngine({"aaa", "aba", "aaa"}, {"aaa", "aaa", "aaa"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"...", ".1.", "..."}));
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
    EngineRun run = runEngine({"bbbb", "aabb", "abbb"}, {"bbbb", "bbbb", "bbbb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"....", "11..", "1..."}));
    EXPECT_EQ(run.record.orderSizes, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(run.record.pixelIndices, (std::vector<std::int32_t>{0, 4, 5}));
}

TEST(MorphEngine, RegionsAreEightConnectedAndCountTheirOwnSteps) {
    // Two runs of c that change to b, one seeded at each end; the second starts its own count
    // at 1 although it is found later in the scan.
    EngineRun run = runEngine({"aaaaaaa", "bccccaa", "aaaaaaa", "aacccca", "aaaaaab"},
                              {"aaaaaaa", "bbbbbaa", "aaaaaaa", "aabbbba", "aaaaaab"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".......", ".1234..", ".......", "..4321.", "......."}));
}

TEST(MorphEngine, CellsFromDifferentClassesJoinOneRegion) {
    // c and d both become b and touch diagonally: one region grown from the single seed.
    EngineRun run =
        runEngine({"aaaaa", "bcaaa", "aadaa", "aaada"}, {"aaaaa", "bbaaa", "aabaa", "aaaba"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".....", ".1...", "..2..", "...3."}));
}

TEST(MorphEngine, ChangingCellCanSeedAnotherRegion) {
    // The middle b becomes c; its source class b seeds the a that becomes b beside it.
    EngineRun run = runEngine({"cba"}, {"ccb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".11"}));
}

TEST(MorphEngine, RegionAtTheBorderIgnoresTheFrame) {
    EngineRun run = runEngine({"aa", "ab"}, {"bb", "bb"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"11", "1."}));
}

// A patch with nothing to grow from: exactly its pruned skeleton switches first, at order
// value 0, and every other pixel of the patch grows from it.
TEST(MorphEngine, SeedlessRegionGrowsFromItsSkeleton) {
    const std::vector<std::string> target = {"aaaaaaaaaaaa", "aabbbbbbbaaa", "abbbbbbbbbba",
                                             "abbbaaabbbba", "abbbaaabbbaa", "aabbbbbbbbaa",
                                             "aaaabbbbaaaa", "aaaaaaaaaaaa"};
    const std::vector<std::string> source(target.size(), std::string(12, 'a'));
    EngineRun run = runEngine(source, target);
    ASSERT_TRUE(run.ordered);

    PixelList region;  // engine coordinates, in the engine's column-major discovery order
    for (std::int32_t c = 0; c < 12; ++c) {
        for (std::int32_t r = 0; r < 8; ++r) {
            if (target[static_cast<std::size_t>(7 - r)][static_cast<std::size_t>(c)] == 'b') {
                region.push_back({c + 1, r + 1});
            }
        }
    }
    SkeletonExtractor extractor;
    extractor.prepareRegion(region);
    extractor.extractMedialSkeleton();
    extractor.pruneSkeleton();
    PixelList skeleton;
    extractor.collectSeeds(skeleton);
    ASSERT_FALSE(skeleton.empty());

    for (const PixelNode& cell : region) {
        bool inSkeleton = std::find(skeleton.begin(), skeleton.end(), cell) != skeleton.end();
        char order = run.orders[static_cast<std::size_t>(8 - cell.row)]
                               [static_cast<std::size_t>(cell.column - 1)];
        EXPECT_EQ(order == '0', inSkeleton) << cell.column << "," << cell.row;
        EXPECT_NE(order, '.');
    }
    EXPECT_EQ(run.record.orderSizes[0], static_cast<std::int32_t>(skeleton.size()));
}

TEST(MorphEngine, SinglePixelPatchIsItsOwnSkeleton) {
    EngineRun run = runEngine({"aaa", "aaa"}, {"aaa", "aba"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{"...", ".0."}));
    EXPECT_EQ(run.record.orderSizes, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(run.record.pixelIndices, (std::vector<std::int32_t>{1}));
}

// Seeded regions and skeleton regions share one time axis: both start at step 1.
TEST(MorphEngine, SkeletonAndSeededRegionsShareTheSteps) {
    EngineRun run = runEngine({"caaaaaa", "aaaaaaa", "aaaaaaa"}, {"cccaaaa", "aaaaaba", "aaaaaaa"});
    ASSERT_TRUE(run.ordered);
    EXPECT_EQ(run.orders, (OrderPicture{".12....", ".....0.", "......."}));
    EXPECT_EQ(run.record.orderSizes, (std::vector<std::int32_t>{1, 1, 1}));
}

}  // namespace
}  // namespace weaver
