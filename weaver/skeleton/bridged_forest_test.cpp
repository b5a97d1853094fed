#include "weaver/skeleton/bridged_forest.h"

#include <gtest/gtest.h>

#include "weaver/skeleton/skeleton_fixture.h"
#include "weaver/skeleton/skeleton_graph.h"

namespace weaver {
namespace {

using skeleton_testing::markSkeletonFromText;
using skeleton_testing::working;
using skeleton_testing::workspaceFromText;

using Ints = std::vector<std::int32_t>;

SkeletonWorkspace drawnSkeleton(const std::vector<std::string>& rows) {
    SkeletonWorkspace w = workspaceFromText(rows);
    markSkeletonFromText(w, rows);
    listSkeletonPixels(w);
    return w;
}

Cell cellAt(const SkeletonWorkspace& w, PixelNode at) {
    return w.cellOf(at.column, at.row);
}

Ints endDistances(const SkeletonWorkspace& w) {
    Ints distances;
    for (const SkeletonNode& node : w.skeletonNodes) {
        distances.push_back(node.endDistance);
    }
    return distances;
}

TEST(BridgedForestTest, OneTreeNeedsNoBridge) {
    SkeletonWorkspace w = drawnSkeleton({"SSSSS"});
    BridgeChains chains = buildBridgedForest(w);
    EXPECT_EQ(chains.bridgeNodeCount(), 0);
    measureEndDistances(w, chains);
    EXPECT_EQ(endDistances(w), Ints({4, 3, 2, 3, 4}));
}

TEST(BridgedForestTest, TwoLonePixelsFiveStepsApartGetOneBridgeOfFourNodes) {
    SkeletonWorkspace w = drawnSkeleton({"S####S"});
    BridgeChains chains = buildBridgedForest(w);
    ASSERT_EQ(chains.bridges.size(), 1U);
    EXPECT_EQ(chains.bridges[0].steps, 5);
    EXPECT_EQ(chains.bridgeNodeCount(), 4);
    // Each lone node has one bridge link, so both are end nodes of the joined tree.
    measureEndDistances(w, chains);
    EXPECT_EQ(endDistances(w), Ints({5, 5}));
    // Two walks flip every flag twice.
    EXPECT_EQ(w.skeletonNodes[0].visitFlag, 1);
    removeBridges(chains);
    EXPECT_EQ(w.skeletonNodes[0].linkCount(), 0);
    EXPECT_EQ(splitIntoSegments(w), 2);
}

TEST(BridgedForestTest, SmallestTreeIsTheSourceLowestNumberFirst) {
    // Trees of sizes 4, 1 and 1, numbered in scan order.
    SkeletonWorkspace w = drawnSkeleton({"SSSS#S###S"});
    BridgeChains chains = buildBridgedForest(w);
    ASSERT_EQ(chains.bridges.size(), 2U);
    EXPECT_EQ(chains.bridges[0].source, cellAt(w, working(5, 0)));
    EXPECT_EQ(chains.bridges[0].target, cellAt(w, working(3, 0)));
    EXPECT_EQ(chains.bridges[0].steps, 2);
    // The merged tree (size 5) is now reached at the former lone pixel.
    EXPECT_EQ(chains.bridges[1].source, cellAt(w, working(9, 0)));
    EXPECT_EQ(chains.bridges[1].target, cellAt(w, working(5, 0)));
    EXPECT_EQ(chains.bridges[1].steps, 4);
    EXPECT_EQ(chains.bridgeNodeCount(), 4);
    measureEndDistances(w, chains);
    // The joined tree is a path of 10: four pixels, a bridge node, a pixel, three bridge nodes,
    // a pixel. Node 0 is the path's first pixel, node 4 the lone pixel at 5, node 5 the one at 9.
    EXPECT_EQ(endDistances(w), Ints({9, 8, 7, 6, 5, 9}));
}

TEST(BridgedForestTest, RemovingBridgesRestoresTheForest) {
    SkeletonWorkspace w = drawnSkeleton({"SS#S", "#..#", "S##S"});
    SkeletonWorkspace plain = w;
    buildSkeletonForest(plain);
    BridgeChains chains = buildBridgedForest(w);
    EXPECT_EQ(chains.bridges.size(), 3U);  // four trees
    measureEndDistances(w, chains);
    removeBridges(chains);
    ASSERT_EQ(w.skeletonNodes.size(), plain.skeletonNodes.size());
    for (std::size_t i = 0; i < w.skeletonNodes.size(); ++i) {
        EXPECT_EQ(w.skeletonNodes[i].linkCount(), plain.skeletonNodes[i].linkCount());
        EXPECT_EQ(w.skeletonNodes[i].parent, plain.skeletonNodes[i].parent);
    }
}

}  // namespace
}  // namespace weaver
