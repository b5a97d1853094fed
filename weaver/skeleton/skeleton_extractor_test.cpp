/*
 * Checks SkeletonExtractor end to end on the medial method, through an InspectedExtractor that
 * exposes the workspace. The tests cover grid sizing and the two-cell frame, the shift back to
 * engine coordinates, and the exact seeds of small drawn shapes. They also check that a junction
 * shared by kept segments is handed back once. Finally, 300 random regions from a fixed generator
 * seed must give seeds that are nonempty, lie inside the region and appear once each.
 */
#include "weaver/skeleton/skeleton_extractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "weaver/skeleton/skeleton_fixture.h"

namespace weaver {
namespace {

using skeleton_testing::regionFromText;
using skeleton_testing::segmentNodes;

// Runs the default method's full calling order on a fresh region and returns what collectSeeds
// hands back.
PixelList medialSeeds(SkeletonExtractor& extractor, const PixelList& region) {
    extractor.prepareRegion(region);
    extractor.extractMedialSkeleton();
    extractor.pruneSkeleton();
    // The sentinel pixel proves collectSeeds replaces the list: if it appended, {-7, -7} would
    // survive and every equality check would fail.
    PixelList seeds{{-7, -7}};  // replaced, not appended to
    extractor.collectSeeds(seeds);
    return seeds;
}

TEST(SkeletonExtractorTest, OnePixelRegionIsItsOwnSeed) {
    skeleton_testing::InspectedExtractor extractor;
    const PixelList seeds = medialSeeds(extractor, {{12, 30}});
    // One pixel gives a 1-cell box plus two frame cells on each side, so 5 by 5.
    EXPECT_EQ(extractor.workspace().columnCount, 5);
    EXPECT_EQ(extractor.workspace().rowCount, 5);
    EXPECT_EQ(seeds, PixelList({{12, 30}}));
}

TEST(SkeletonExtractorTest, PrepareRegionSetsBoxAndGrids) {
    skeleton_testing::InspectedExtractor extractor;
    // The drawing holds engine pixels (6, 9), (7, 9), (5, 10) and (6, 10).
    extractor.prepareRegion(regionFromText({".##", "##."}, {5, 9}));
    const SkeletonWorkspace& w = extractor.workspace();
    EXPECT_EQ(w.minColumn, 5);
    EXPECT_EQ(w.maxColumn, 7);
    EXPECT_EQ(w.minRow, 9);
    EXPECT_EQ(w.maxRow, 10);
    // Columns 5..7 give 3 + 4 = 7; rows 9..10 give 2 + 4 = 6.
    EXPECT_EQ(w.columnCount, 7);
    EXPECT_EQ(w.rowCount, 6);
    // Working (2, 2) is engine (5, 9), a '.' in the drawing; (3, 2) is (6, 9) and (2, 3) is (5,
    // 10), both region pixels.
    EXPECT_EQ(w.distanceGrid.at(2, 2), -1);
    EXPECT_EQ(w.distanceGrid.at(3, 2), 0);
    EXPECT_EQ(w.distanceGrid.at(2, 3), 0);
    EXPECT_EQ(w.markGrid.at(3, 2), -1);
}

TEST(SkeletonExtractorTest, SeedsAreInEngineCoordinates) {
    skeleton_testing::InspectedExtractor extractor;
    const PixelList seeds = medialSeeds(extractor, regionFromText({"#####"}, {5, 9}));
    // A one-row band keeps every pixel, so the seeds must equal the band shifted back by exactly
    // the box origin.
    EXPECT_EQ(seeds, PixelList({{5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}}));
}

TEST(SkeletonExtractorTest, ThreeRowBandKeepsItsThinnedMedialLine) {
    skeleton_testing::InspectedExtractor extractor;
    const PixelList seeds = medialSeeds(extractor, regionFromText(
                                                       {
                                                           "#######",
                                                           "#######",
                                                           "#######",
                                                       },
                                                       {5, 9}));
    // The ridge (middle row, corners, plateau midpoints) thins to one path that dips into the
    // band's last row at both ends and in the middle.
    EXPECT_EQ(seeds, PixelList({{5, 11}, {6, 10}, {7, 10}, {8, 11}, {9, 10}, {10, 10}, {11, 11}}));
}

TEST(SkeletonExtractorTest, JunctionSharedByKeptSegmentsIsHandedBackOnce) {
    skeleton_testing::InspectedExtractor extractor;
    const PixelList seeds = medialSeeds(extractor, regionFromText(
                                                       {
                                                           "...###...",
                                                           "...###...",
                                                           "...###...",
                                                           "#########",
                                                           "#########",
                                                           "#########",
                                                           "...###...",
                                                           "...###...",
                                                           "...###...",
                                                       },
                                                       {20, 40}));
    const SkeletonWorkspace& w = extractor.workspace();
    // Every kept segment's pixels, each once, in segment order.
    PixelList expected;
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::int32_t keptRuns = 0;
    for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
        if (w.segmentStates[k] != kSegmentKept) {
            continue;
        }
        ++keptRuns;
        for (const std::int32_t node : segmentNodes(w, k)) {
            const SkeletonNode& n = w.skeletonNodes[node];
            if (seen.insert({n.column, n.row}).second) {
                expected.push_back({n.column + w.minColumn - 2, n.row + w.minRow - 2});
            }
        }
    }
    EXPECT_GE(keptRuns, 3);
    EXPECT_EQ(seeds, expected);
    // Thinning splits the plus's centre into two junctions, (3, 4) and (4, 5) in the drawing,
    // joined by a two-node segment; each closes three kept segments.
    EXPECT_EQ(keptRuns, 5);
    EXPECT_EQ(seeds.size(), 16U);
    // Drawing positions (3, 4) and (4, 5) at origin (20, 40) are engine (23, 44) and (24, 45);
    // each must appear once, although each ends three kept segments.
    EXPECT_EQ(std::count(seeds.begin(), seeds.end(), PixelNode{23, 44}), 1);
    EXPECT_EQ(std::count(seeds.begin(), seeds.end(), PixelNode{24, 45}), 1);
}

// For any region: at least one seed, each a pixel of the region, none twice.
void expectValidSeeds(const PixelList& region) {
    skeleton_testing::InspectedExtractor extractor;
    const PixelList seeds = medialSeeds(extractor, region);
    // ASSERT ends this helper early, so the per-seed checks never run on an empty list.
    ASSERT_FALSE(seeds.empty());
    std::set<std::pair<std::int32_t, std::int32_t>> regionPixels;
    for (const PixelNode& p : region) {
        regionPixels.insert({p.column, p.row});
    }
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (const PixelNode& seed : seeds) {
        EXPECT_TRUE(regionPixels.count({seed.column, seed.row}));
        EXPECT_TRUE(seen.insert({seed.column, seed.row}).second);
    }
}

TEST(SkeletonExtractorTest, RandomRegionsGiveSeedsInsideTheRegion) {
    // A fixed generator seed makes the 300 trials the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(99);
    std::uniform_int_distribution<std::int32_t> size(1, 40);
    std::uniform_real_distribution<double> density(0.45, 0.97);
    for (int trial = 0; trial < 300; ++trial) {
        PixelList region = skeleton_testing::randomRegion(random, size(random), density(random));
        for (PixelNode& p : region) {
            // Moves the region away from the origin so that the box-minimum offset is exercised
            // rather than being zero.
            p.column += 3;
            p.row += 1;
        }
        expectValidSeeds(region);
    }
}

}  // namespace
}  // namespace weaver
