/*
 * Tests the skeleton graph steps on regions drawn as text rows, where each 'S' cell is marked as a
 * skeleton pixel. The tests run thinning, listing, forest, segmenting or the reach-depth walk,
 * then compare link counts, segment node runs, neighbour lists and marks. The neighbour-group
 * table is checked against a flood fill over every non-empty mask. The graph steps must run in a
 * fixed order: the forest is grown from skeletonList, and the segments are cut from the forest's
 * nodes.
 */
#include "weaver/skeleton/skeleton_graph.h"

#include <gtest/gtest.h>

#include <cstring>

#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_fixture.h"

namespace weaver {
namespace {

using skeleton_testing::markSkeletonFromText;
using skeleton_testing::segmentNeighbours;
using skeleton_testing::segmentNodes;
using skeleton_testing::segmentPositions;
using skeleton_testing::skeletonPicture;
using skeleton_testing::working;
using skeleton_testing::workspaceFromText;

using Ints = std::vector<std::int32_t>;

// A workspace whose region is the drawing and whose skeleton pixels are its 'S' cells.
SkeletonWorkspace drawnSkeleton(const std::vector<std::string>& rows) {
    SkeletonWorkspace w = workspaceFromText(rows);
    markSkeletonFromText(w, rows);
    return w;
}

// The graph steps after thinning: list, forest, segments.
void buildGraph(SkeletonWorkspace& w) {
    // The order matters: each step reads what the step before it built.
    listSkeletonPixels(w);
    buildSkeletonForest(w);
    splitIntoSegments(w);
}

// Gives each node's linkCount in node index order: 1 is an end node, 2 a path node and 3 or more a
// junction.
Ints linkCounts(const SkeletonWorkspace& w) {
    Ints counts;
    for (const SkeletonNode& node : w.skeletonNodes) {
        counts.push_back(node.linkCount());
    }
    return counts;
}

// The connectivity test drawn out: each marked neighbour a two-cell spoke in a 7 x 7
// patch; without the centre, an 8-connected fill from one spoke end must reach all outer cells.
bool spokesStayConnected(unsigned mask) {
    // Indexed [column][row], with the centre pixel at (3, 3) left false, so the fill can never
    // pass through it.
    bool patch[7][7] = {};
    int start = -1;
    for (int i = 0; i < 8; ++i) {
        if (mask >> i & 1U) {
            patch[3 + kStepOffsets[i].column][3 + kStepOffsets[i].row] = true;
            patch[3 + 2 * kStepOffsets[i].column][3 + 2 * kStepOffsets[i].row] = true;
            // start is the spoke of the lowest set bit; the test calls this only with masks 1 to
            // 255.
            start = start < 0 ? i : start;
        }
    }
    bool reached[7][7] = {};
    std::vector<std::pair<int, int>> stack{
        {3 + 2 * kStepOffsets[start].column, 3 + 2 * kStepOffsets[start].row}};
    reached[stack[0].first][stack[0].second] = true;
    while (!stack.empty()) {
        auto [c, r] = stack.back();
        stack.pop_back();
        for (const PixelNode step : kStepOffsets) {
            const int nc = c + step.column;
            const int nr = r + step.row;
            // The bounds check keeps the fill inside the 7 x 7 patch, since spoke ends lie on its
            // edge.
            if (nc >= 0 && nr >= 0 && nc < 7 && nr < 7 && patch[nc][nr] && !reached[nc][nr]) {
                reached[nc][nr] = true;
                stack.emplace_back(nc, nr);
            }
        }
    }
    // For example, mask 3 (east and west) puts spoke ends at (5, 3) and (1, 3), and the fill from
    // (5, 3) never reaches (1, 3), so the result is false.
    for (int i = 0; i < 8; ++i) {
        if ((mask >> i & 1U) &&
            !reached[3 + 2 * kStepOffsets[i].column][3 + 2 * kStepOffsets[i].row]) {
            return false;
        }
    }
    return true;
}

TEST(SkeletonGraphTest, GroupTableMatchesTheSpokeTest) {
    for (unsigned mask = 1; mask < 256; ++mask) {
        EXPECT_EQ(neighboursFormOneGroup(mask), spokesStayConnected(mask)) << mask;
    }
}

TEST(SkeletonGraphTest, TwoByTwoBlockKeepsItsSecondColumn) {
    SkeletonWorkspace w = drawnSkeleton({"SS", "SS"});
    // In scan order, (0, 0) is removed because its three marked neighbours touch each other. (0,
    // 1) is removed next, since (1, 0) and (1, 1) still touch. (1, 0) then has only one marked
    // neighbour, so it stays.
    EXPECT_EQ(thinSkeleton(w), 2);
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"#S", "#S"}));
    buildGraph(w);
    EXPECT_EQ(linkCounts(w), Ints({1, 1}));
    ASSERT_EQ(w.segmentCount(), 1);
    EXPECT_EQ(segmentPositions(w, 0), PixelList({working(1, 0), working(1, 1)}));
}

TEST(SkeletonGraphTest, StraightLineIsOnePathFromItsFirstPixel) {
    SkeletonWorkspace w = drawnSkeleton({"SSSSS"});
    EXPECT_EQ(thinSkeleton(w), 5);
    buildGraph(w);
    EXPECT_EQ(linkCounts(w), Ints({1, 2, 2, 2, 1}));
    ASSERT_EQ(w.segmentCount(), 1);
    EXPECT_EQ(segmentNodes(w, 0), Ints({0, 1, 2, 3, 4}));
    EXPECT_EQ(segmentPositions(w, 0).back(), working(4, 0));
}

TEST(SkeletonGraphTest, PlusThinsToTwoDiagonalPixels) {
    SkeletonWorkspace w = drawnSkeleton({".S.", "SSS", ".S."});
    // (0, 1), (1, 0) and (1, 1) are removed in scan order, each seeing the earlier removals. (1,
    // 2) and (2, 1) are left, each with a single neighbour.
    EXPECT_EQ(thinSkeleton(w), 2);
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({".#.", "##S", ".S."}));
}

TEST(SkeletonGraphTest, LoneSkeletonPixelIsOneSegment) {
    SkeletonWorkspace w = drawnSkeleton({"###", "#S#", "###"});
    EXPECT_EQ(thinSkeleton(w), 1);
    buildGraph(w);
    EXPECT_EQ(linkCounts(w), Ints({0}));
    ASSERT_EQ(w.segmentCount(), 1);
    EXPECT_EQ(segmentNodes(w, 0), Ints({0}));
    EXPECT_EQ(w.segmentStates, Ints({0}));
}

TEST(SkeletonGraphTest, RootWithTwoChildrenIsAPathNode) {
    SkeletonWorkspace w = drawnSkeleton({".S", "S.", ".S"});
    buildGraph(w);
    // Root (0, 1) finds the corner (+1, +1) before (+1, -1).
    EXPECT_EQ(linkCounts(w), Ints({2, 1, 1}));
    ASSERT_EQ(w.segmentCount(), 1);
    EXPECT_EQ(segmentPositions(w, 0), PixelList({working(1, 2), working(0, 1), working(1, 0)}));
}

TEST(SkeletonGraphTest, JunctionsListTheirSegmentsAsNeighbours) {
    SkeletonWorkspace w = drawnSkeleton({"S...S", ".SSS.", "S...S"});
    buildGraph(w);
    // Nodes 1 and 4 are the junctions. Segment 1 is the path between them, so it shares an end
    // with all four other segments.
    EXPECT_EQ(linkCounts(w), Ints({1, 3, 2, 1, 3, 1, 1}));
    ASSERT_EQ(w.segmentCount(), 5);
    EXPECT_EQ(segmentNodes(w, 0), Ints({0, 1}));
    EXPECT_EQ(segmentNodes(w, 1), Ints({1, 2, 4}));
    EXPECT_EQ(segmentNodes(w, 2), Ints({1, 3}));
    EXPECT_EQ(segmentNodes(w, 3), Ints({4, 5}));
    EXPECT_EQ(segmentNodes(w, 4), Ints({4, 6}));
    EXPECT_EQ(segmentNeighbours(w, 0), Ints({1, 2}));
    EXPECT_EQ(segmentNeighbours(w, 1), Ints({0, 2, 3, 4}));
    EXPECT_EQ(segmentNeighbours(w, 2), Ints({0, 1}));
    EXPECT_EQ(segmentNeighbours(w, 3), Ints({1, 4}));
    EXPECT_EQ(segmentNeighbours(w, 4), Ints({1, 3}));
}

TEST(SkeletonGraphTest, AdjacentJunctionsMakeATwoNodeSegmentChildFirst) {
    SkeletonWorkspace w = drawnSkeleton({"S.S", ".S.", ".S.", "S.S"});
    buildGraph(w);
    // Nodes 1 and 2 are adjacent junctions. The segment joining them is completed last and runs
    // from the child 2 to its parent 1.
    EXPECT_EQ(linkCounts(w), Ints({1, 3, 3, 1, 1, 1}));
    ASSERT_EQ(w.segmentCount(), 5);
    EXPECT_EQ(segmentNodes(w, 0), Ints({0, 1}));
    EXPECT_EQ(segmentNodes(w, 1), Ints({1, 3}));
    EXPECT_EQ(segmentNodes(w, 2), Ints({2, 4}));
    EXPECT_EQ(segmentNodes(w, 3), Ints({2, 5}));
    EXPECT_EQ(segmentNodes(w, 4), Ints({2, 1}));
}

TEST(SkeletonGraphTest, OnePixelRegionReachesItsContourInOneLayer) {
    SkeletonWorkspace w = drawnSkeleton({"S"});
    collectContour(w);
    w.reachDepth = propagateLevels(w);
    buildGraph(w);
    // The two-cell frame puts the lone pixel at (2, 2). After the walk its skeleton mark is gone,
    // leaving -1 there.
    EXPECT_EQ(measureReachDepth(w), 2);
    for (const Cell cell : w.contourList) {
        EXPECT_EQ(w.markGrid[cell], -3);
    }
    EXPECT_EQ(w.markGrid.at(2, 2), -1);
}

TEST(SkeletonGraphTest, ReachDepthCountsTheLayersToTheFarthestContourPixel) {
    // A skeleton pixel at the end of a line of nine: the far end's contour is 9 layers away.
    SkeletonWorkspace w = drawnSkeleton({"S########"});
    collectContour(w);
    w.reachDepth = propagateLevels(w);
    EXPECT_EQ(w.reachDepth, 2);
    buildGraph(w);
    // The nine layers measured exceed the earlier reachDepth of 2, so 9 is returned.
    EXPECT_EQ(measureReachDepth(w), 9);
}

}  // namespace
}  // namespace weaver
