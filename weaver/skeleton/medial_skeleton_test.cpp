#include "weaver/skeleton/medial_skeleton.h"

#include <gtest/gtest.h>

#include "weaver/skeleton/skeleton_fixture.h"

namespace weaver {
namespace {

using skeleton_testing::skeletonPicture;
using skeleton_testing::working;
using skeleton_testing::workspaceFromText;

// collectContour, propagateLevels (its level count into reachDepth), refineDistances.
void measureDistances(SkeletonWorkspace& w) {
    collectContour(w);
    w.reachDepth = propagateLevels(w);
    refineDistances(w);
}

std::int32_t distanceAt(const SkeletonWorkspace& w, PixelNode at) {
    return w.distanceGrid.at(at.column, at.row);
}

PixelList contourPositions(const SkeletonWorkspace& w) {
    PixelList positions;
    for (const Cell cell : w.contourList) {
        positions.push_back(w.positionOf(cell));
    }
    return positions;
}

TEST(MedialSkeletonTest, OnePixelRegionIsItsOwnRidge) {
    SkeletonWorkspace w = workspaceFromText({"#"});
    EXPECT_EQ(w.columnCount, 5);
    EXPECT_EQ(w.rowCount, 5);
    collectContour(w);
    const PixelList expected = {{3, 2}, {1, 2}, {2, 3}, {2, 1}, {3, 3}, {3, 1}, {1, 3}, {1, 1}};
    EXPECT_EQ(contourPositions(w), expected);
    EXPECT_EQ(propagateLevels(w), 2);
    refineDistances(w);
    EXPECT_EQ(w.distanceGrid.at(2, 2), 1);
    EXPECT_EQ(detectRidges(w), 1);
    EXPECT_EQ(w.markGrid.at(2, 2), 0);
}

TEST(MedialSkeletonTest, StraightLineIsRidgeEverywhere) {
    SkeletonWorkspace w = workspaceFromText({"#######"});
    measureDistances(w);
    for (std::int32_t x = 0; x < 7; ++x) {
        EXPECT_EQ(distanceAt(w, working(x, 0)), 1);
    }
    EXPECT_EQ(detectRidges(w), 7);
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"SSSSSSS"}));
}

TEST(MedialSkeletonTest, TwoByTwoBlockIsRidgeEverywhere) {
    SkeletonWorkspace w = workspaceFromText({"##", "##"});
    measureDistances(w);
    EXPECT_EQ(w.reachDepth, 2);
    EXPECT_EQ(detectRidges(w), 4);
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"SS", "SS"}));
}

TEST(MedialSkeletonTest, SquareOfSideSevenHasDepthFourAtItsCentre) {
    SkeletonWorkspace w = workspaceFromText(std::vector<std::string>(7, "#######"));
    collectContour(w);
    EXPECT_EQ(w.contourCount(), 32);
    EXPECT_EQ(propagateLevels(w), 5);
    EXPECT_EQ(distanceAt(w, working(3, 3)), 4);
    EXPECT_EQ(distanceAt(w, working(1, 3)), 2);
    refineDistances(w);
    EXPECT_EQ(distanceAt(w, working(3, 3)), 16);
    EXPECT_EQ(distanceAt(w, working(1, 2)), 4);
    EXPECT_EQ(distanceAt(w, working(0, 0)), 1);
}

TEST(MedialSkeletonTest, HoleCellsAreContourPixels) {
    SkeletonWorkspace w = workspaceFromText({
        "#########",
        "#########",
        "#########",
        "###..####",
        "#########",
        "#########",
        "#########",
    });
    measureDistances(w);
    EXPECT_EQ(distanceAt(w, working(3, 3)), -2);
    EXPECT_EQ(distanceAt(w, working(4, 3)), -2);
    EXPECT_EQ(distanceAt(w, working(6, 3)), 4);  // two columns right of the hole
    EXPECT_EQ(distanceAt(w, working(3, 1)), 4);  // two rows above the hole
    EXPECT_EQ(distanceAt(w, working(2, 2)), 2);  // diagonal neighbour of the hole
    EXPECT_EQ(distanceAt(w, working(7, 3)), 4);  // the right edge, nearer than the hole (9)
    EXPECT_EQ(distanceAt(w, working(8, 3)), 1);
}

TEST(MedialSkeletonTest, TwoRowBandHasItsRidgeInTheLowerRow) {
    SkeletonWorkspace w = workspaceFromText({"########", "########"});
    measureDistances(w);
    EXPECT_EQ(detectRidges(w), 11);
    // The ends are strict maxima along a diagonal; the plateau across the band has its midpoint
    // in the lower-index row; the plateau along the upper-index row marks its midpoint.
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"SSSSSSSS", "S##S###S"}));
}

TEST(MedialSkeletonTest, ThreeRowBandHasItsRidgeInTheMiddleRow) {
    SkeletonWorkspace w = workspaceFromText({"######", "######", "######"});
    measureDistances(w);
    detectRidges(w);
    // Besides the middle row: the corners (strict maxima along a diagonal), the midpoints of the
    // plateaus along the outer rows, and the midpoints of the end columns' plateaus.
    EXPECT_EQ(skeletonPicture(w), std::vector<std::string>({"S#S##S", "SSSSSS", "S#S##S"}));
}

}  // namespace
}  // namespace weaver
