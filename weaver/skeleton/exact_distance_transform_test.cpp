/*
 * Checks squaredDistancesToSites against a worked single-site grid, and against a direct ring
 * search around each region pixel on random, large and diagonal regions.
 */
#include "weaver/skeleton/exact_distance_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_fixture.h"

namespace weaver {
namespace {

// The reference: the ring search of the medial method for the pixel at (column, row) whose
// value in `grid` is its chessboard level v >= 1 to the nearest contour cell. Costs about v * v.
std::int32_t ringSearchSquaredDistance(const common::Grid<std::int32_t>& grid, std::int32_t column,
                                       std::int32_t row) {
    const std::int32_t level = grid.at(column, row);
    // The contour cell at chessboard distance v lies within v on each axis, so 2 v^2 bounds the
    // answer.
    std::int32_t best = 2 * level * level;
    // A cell on ring r is at least r^2 away, so the search stops once r^2 reaches the best found;
    // the r < 2v limit never cuts it earlier, because (2v)^2 exceeds 2v^2.
    for (std::int32_t r = level; r < 2 * level && r * r < best; ++r) {
        // The four sides, each of 2r cells with s from -r to r - 1, cover the ring's 8r cells
        // once.
        for (std::int32_t s = -r; s < r; ++s) {
            const bool found = grid.at(column + r, row + s) == kContourCell ||
                               grid.at(column - r, row - s) == kContourCell ||
                               grid.at(column - s, row + r) == kContourCell ||
                               grid.at(column + s, row - r) == kContourCell;
            if (!found) {
                continue;
            }
            // An s of 0 gives r^2, the least value on the ring, and every later ring is farther
            // away, so this value is final.
            if (s == 0) {
                return r * r;
            }
            best = std::min(best, r * r + s * s);
        }
    }
    return best;
}

// Compares the linear transform with the ring search at every region pixel of `region`.
void expectSameAsRingSearch(const PixelList& region) {
    SkeletonWorkspace w;
    prepareWorkspace(w, region);
    collectContour(w);
    propagateLevels(w);
    const common::Grid<std::int32_t> fast = squaredDistancesToSites(w.distanceGrid, kContourCell);
    std::int32_t mismatches = 0;
    w.forEachBoxCell([&](Cell cell) {
        // Before refineDistances runs, distanceGrid holds levels, and a level of 1 or more marks a
        // region pixel.
        if (w.distanceGrid[cell] > 0) {
            const PixelNode at = w.positionOf(cell);
            const std::int32_t reference =
                ringSearchSquaredDistance(w.distanceGrid, at.column, at.row);
            // Every mismatch is counted, but only the first five are reported.
            if (fast[cell] != reference && ++mismatches <= 5) {
                ADD_FAILURE() << "at (" << at.column << ", " << at.row << "): " << fast[cell]
                              << " instead of " << reference;
            }
        }
    });
    EXPECT_EQ(mismatches, 0);
}

TEST(ExactDistanceTransformTest, SingleSiteGivesSquaredDistances) {
    common::Grid<std::int32_t> grid(4, 3, 0);
    grid.at(3, 0) = -2;
    const common::Grid<std::int32_t> squared = squaredDistancesToSites(grid, -2);
    // Example: the site at (3, 0) is 3 columns from (0, 0), giving 9; (0, 2) adds 2 rows, 9 + 4 =
    // 13; (2, 1) is one step each way, giving 2.
    EXPECT_EQ(squared.at(3, 0), 0);
    EXPECT_EQ(squared.at(0, 0), 9);
    EXPECT_EQ(squared.at(0, 2), 13);
    EXPECT_EQ(squared.at(2, 1), 2);
}

TEST(ExactDistanceTransformTest, MatchesTheRingSearchOnRandomRegions) {
    std::mt19937 random(20260517);
    std::uniform_int_distribution<std::int32_t> size(1, 48);
    std::uniform_real_distribution<double> density(0.45, 0.95);
    for (int trial = 0; trial < 400; ++trial) {
        expectSameAsRingSearch(
            skeleton_testing::randomRegion(random, size(random), density(random)));
    }
}

TEST(ExactDistanceTransformTest, MatchesTheRingSearchOnLargeRegions) {
    std::mt19937 random(7);
    for (const double density : {0.8, 0.97, 0.995}) {
        expectSameAsRingSearch(skeleton_testing::randomRegion(random, 160, density));
    }
}

TEST(ExactDistanceTransformTest, MatchesTheRingSearchOnDiagonalPieces) {
    // A one-pixel diagonal crossing a staircase band three pixels wide.
    PixelList region;
    for (std::int32_t i = 0; i < 41; ++i) {
        region.push_back({i, i});
        for (std::int32_t width = 0; width < 3; ++width) {
            region.push_back({40 - i + width, i});
        }
    }
    expectSameAsRingSearch(region);
}

}  // namespace
}  // namespace weaver
