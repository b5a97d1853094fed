#include "weaver/skeleton/burn_skeleton.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_fixture.h"

namespace weaver {
namespace {

using skeleton_testing::skeletonPicture;
using skeleton_testing::working;
using skeleton_testing::workspaceFromText;

// extractBurnSkeleton on a bare workspace.
SkeletonWorkspace burnt(const std::vector<std::string>& rows) {
    SkeletonWorkspace w = workspaceFromText(rows);
    collectContour(w);
    w.reachDepth = propagateLevels(w);
    w.skeletonCount = burnSkeleton(w);
    refineSkeletonDistances(w);
    return w;
}

TEST(BurnSkeletonTest, SingleRowIsSkeletonEverywhere) {
    SkeletonWorkspace w = burnt({"######"});
    EXPECT_EQ(w.skeletonCount, 6);
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"SSSSSS"}));
}

TEST(BurnSkeletonTest, TwoRowBandMarksThePixelFirstInTheFront) {
    SkeletonWorkspace w = burnt({"######", "######"});
    // Away from the ends both pixels of a column are reached in the first step, neither between
    // burnt cells; of the pair across the band, the gap-of-two test marks the one that comes
    // first in the front, in the lower-index row (its contour pixel is listed first). The ends
    // are skeleton pixels by the meeting across a diagonal.
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"SSSSSS", "S####S"}));
}

TEST(BurnSkeletonTest, OnePixelRegionIsItsOnlySkeletonPixel) {
    SkeletonWorkspace w = burnt({"#"});
    EXPECT_EQ(w.skeletonCount, 1);
    EXPECT_EQ(w.markGrid.at(2, 2), 0);
    EXPECT_EQ(w.distanceGrid.at(2, 2), 1);
}

TEST(BurnSkeletonTest, OnlySkeletonPixelsCarrySquaredDistances) {
    SkeletonWorkspace w = burnt(std::vector<std::string>(7, "#######"));
    EXPECT_EQ(w.markGrid.at(working(3, 3).column, working(3, 3).row), 0);
    EXPECT_EQ(w.distanceGrid.at(working(3, 3).column, working(3, 3).row), 16);
    // (1, 3) lies off the burn skeleton of the square and keeps its chessboard level.
    EXPECT_EQ(w.markGrid.at(working(1, 3).column, working(1, 3).row), -1);
    EXPECT_EQ(w.distanceGrid.at(working(1, 3).column, working(1, 3).row), 2);
    for (const Cell cell : w.contourList) {
        EXPECT_EQ(w.markGrid[cell], -2);
    }
}

PixelList burnSeeds(const PixelList& region) {
    SkeletonExtractor extractor;
    extractor.prepareRegion(region);
    extractor.extractBurnSkeleton();
    extractor.pruneBurnSkeleton();
    PixelList seeds;
    extractor.collectSeeds(seeds);
    return seeds;
}

TEST(BurnSkeletonTest, OnePixelRegionIsItsOwnSeed) {
    EXPECT_EQ(burnSeeds({{4, 8}}), PixelList({{4, 8}}));
}

TEST(BurnSkeletonTest, RandomRegionsGiveSeedsInsideTheRegion) {
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> size(1, 40);
    std::uniform_real_distribution<double> density(0.45, 0.97);
    for (int trial = 0; trial < 300; ++trial) {
        const PixelList region =
            skeleton_testing::randomRegion(random, size(random), density(random));
        const PixelList seeds = burnSeeds(region);
        ASSERT_FALSE(seeds.empty()) << "trial " << trial;
        std::set<std::pair<std::int32_t, std::int32_t>> inside;
        for (const PixelNode& p : region) {
            inside.insert({p.column, p.row});
        }
        std::set<std::pair<std::int32_t, std::int32_t>> seen;
        for (const PixelNode& seed : seeds) {
            EXPECT_TRUE(inside.count({seed.column, seed.row}));
            EXPECT_TRUE(seen.insert({seed.column, seed.row}).second);
        }
    }
}

}  // namespace
}  // namespace weaver
