// The working state of one skeleton extraction: two grids over the region's
// bounding box plus a two-cell frame, the contour and skeleton lists, the skeleton forest and its
// segments. The steps of both methods are free functions over this state, so that a test can
// set up a state drawn as text and run one step on it.
//
// Positions inside the workspace are flat cell indices of its column-major grids (see
// common/grid.h): cell (c, r) is c * rowCount + r, and a neighbour step (dc, dr) is the index
// difference dc * rowCount + dr. Every list keeps its insertion order, on which the order values
// of the new patches depend.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/grid.h"
#include "weaver/pixel_node.h"

namespace weaver {

// The extractor's neighbour order, as (column step, row step): the four edge neighbours first,
// then the four corners. It differs from the engine's order on purpose; it decides the order of
// the contour, the shape of the skeleton forest and with it the order of the seeds, and so
// every later order value of the morph.
inline constexpr std::array<PixelNode, 8> kStepOffsets = {{
    {+1, 0},
    {-1, 0},
    {0, +1},
    {0, -1},
    {+1, +1},
    {+1, -1},
    {-1, +1},
    {-1, -1},
}};

// Flat index of a working-grid cell.
using Cell = std::size_t;

// One skeleton pixel in the skeleton forest. A node's links are its children, in the order
// they were found, followed by its parent (a root has none). A breadth-first tree creates the
// children of a node one after another, so they are the index range
// [firstChild, firstChild + childCount).
struct SkeletonNode {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t firstChild = 0;
    std::int32_t childCount = 0;
    std::int32_t parent = -1;  // -1 for a root
    std::uint8_t visitFlag = 1;
    std::int32_t endDistance = 0;  // the burn method's centrality
    std::int32_t index = 0;

    // 0: lone node, 1: end node, 2: path node, 3 or more: junction.
    std::int32_t linkCount() const { return childCount + (parent >= 0 ? 1 : 0); }
    // Link i in link order (children, then parent), 0 <= i < linkCount().
    std::int32_t link(std::int32_t i) const { return i < childCount ? firstChild + i : parent; }
};

// Inclusive range of one segment's run in `segmentPath`.
struct SegmentBounds {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The named states of the two working grids; every other value in them is a number (a level,
// a squared distance, a coverage count). markGrid serves the steps in turn, so one value has a
// name for each use; the values themselves are part of the steps' contracts.
//
// distanceGrid:
inline constexpr std::int32_t kRegionCell = 0;    // a region pixel that has no level yet
inline constexpr std::int32_t kOutsideCell = -1;  // neither in the region nor on its contour
inline constexpr std::int32_t kContourCell = -2;  // on the contour: the distance transform's sites
// markGrid:
inline constexpr std::int32_t kUnmarked = -1;
inline constexpr std::int32_t kSkeletonMark = 0;     // a skeleton pixel
inline constexpr std::int32_t kContourMark = -2;     // a contour pixel still to be reached
inline constexpr std::int32_t kReachedMark = -3;     // a contour pixel reached
inline constexpr std::int32_t kQueuedMark = -4;      // in the queue of the reach-depth walk
inline constexpr std::int32_t kCoveredMark = -2;     // reached by a selected segment's wave
inline constexpr std::int32_t kKeptCoverMark = -3;   // reached by a kept segment's wave
inline constexpr std::int32_t kBurntMark = -2;       // burnt by the fire (the contour at first)
inline constexpr std::int32_t kFireFrontMark = -3;   // reached by the fire in this step
inline constexpr std::int32_t kHandedBackMark = -2;  // a seed already handed back

// Segment states of the two prunings.
inline constexpr std::int32_t kSegmentUnselected = 0;  // also "pruned" by coverage pruning
inline constexpr std::int32_t kSegmentSelected = 1;
inline constexpr std::int32_t kSegmentKept = 2;

struct SkeletonWorkspace {
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    // After set-up: kRegionCell at region pixels, kOutsideCell elsewhere; later contour marks,
    // levels, squared distances and contour stamps.
    common::Grid<std::int32_t> distanceGrid;
    // After set-up: kUnmarked everywhere; later skeleton marks, visit stamps, coverage counts.
    common::Grid<std::int32_t> markGrid;
    // kStepOffsets as flat index differences in this workspace's grids.
    NeighbourSteps steps{};

    CellList contourList;   // contour pixels in order of discovery
    CellList skeletonList;  // skeleton pixels in scan order after thinning
    std::int32_t skeletonCount = 0;
    // The two frontierBuffers of the breadth-first waves; they grow as needed.
    CellList currentFront;
    CellList nextFront;

    std::vector<SkeletonNode> skeletonNodes;
    std::vector<std::int32_t> segmentPath;  // node indices, all segments one after another
    std::vector<SegmentBounds> segmentBounds;
    // segmentNeighbours of segment k: segmentNeighbourList[neighbourStart[k] ..
    // neighbourStart[k+1]).
    std::vector<std::int32_t> neighbourStart;
    std::vector<std::int32_t> segmentNeighbourList;
    std::vector<std::int32_t> segmentStates;
    std::int32_t reachDepth = 0;

    // Bounding box of the region in engine coordinates.
    std::int32_t minColumn = 0;
    std::int32_t maxColumn = 0;
    std::int32_t minRow = 0;
    std::int32_t maxRow = 0;

    std::int32_t contourCount() const { return static_cast<std::int32_t>(contourList.size()); }
    std::int32_t segmentCount() const { return static_cast<std::int32_t>(segmentBounds.size()); }

    Cell cellOf(std::int32_t column, std::int32_t row) const {
        return distanceGrid.indexOf(column, row);
    }
    PixelNode positionOf(Cell cell) const {
        return {static_cast<std::int32_t>(cell / static_cast<Cell>(rowCount)),
                static_cast<std::int32_t>(cell % static_cast<Cell>(rowCount))};
    }
    Cell nodeCell(std::int32_t nodeIndex) const {
        const SkeletonNode& node = skeletonNodes[static_cast<std::size_t>(nodeIndex)];
        return cellOf(node.column, node.row);
    }
    std::int32_t firstNodeOf(std::int32_t segment) const {
        return segmentPath[static_cast<std::size_t>(
            segmentBounds[static_cast<std::size_t>(segment)].first)];
    }
    std::int32_t lastNodeOf(std::int32_t segment) const {
        return segmentPath[static_cast<std::size_t>(
            segmentBounds[static_cast<std::size_t>(segment)].last)];
    }

    // Calls visit(cell) for every cell of the region box, columns 2 .. columnCount - 3 in the
    // outer loop and rows 2 .. rowCount - 3 in the inner loop, both ascending: the scan order of
    // every box scan of both methods.
    template <typename Visit>
    void forEachBoxCell(Visit&& visit) const {
        forEachCellWithin(2, visit);
    }
    // The same scan over columns and rows 1 .. count - 2 (the box and the contour frame).
    template <typename Visit>
    void forEachFramedCell(Visit&& visit) const {
        forEachCellWithin(1, visit);
    }

  private:
    template <typename Visit>
    void forEachCellWithin(std::int32_t margin, Visit& visit) const {
        for (std::int32_t column = margin; column < columnCount - margin; ++column) {
            Cell cell = cellOf(column, margin);
            for (std::int32_t row = margin; row < rowCount - margin; ++row, ++cell) {
                visit(cell);
            }
        }
    }
};

// Flat neighbour steps of kStepOffsets for grids of `rowCount` rows.
inline NeighbourSteps extractorStepsFor(std::int32_t rowCount) {
    NeighbourSteps steps{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i] =
            static_cast<std::ptrdiff_t>(kStepOffsets[i].column) * rowCount + kStepOffsets[i].row;
    }
    return steps;
}

}  // namespace weaver
