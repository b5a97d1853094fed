// The engine's grids that an ordering reads and changes for one change region.
#pragma once

#include <cstdint>

#include "common/grid.h"
#include "weaver/pixel_node.h"

namespace weaver {

// Region marks relative to the region's mark L: below L never receives (cells outside the
// region, and the region's own seeds once they are sources, at L - 1); L is a region cell that
// has not switched; L + 1 and L + 2 are the states an ordering moves it through.
struct RegionGrids {
    common::Grid<std::int32_t>& regionMarks;
    common::Grid<std::int32_t>& orders;
    common::Grid<float>& potential;
    common::Grid<float>& inflow;
    NeighbourSteps steps;
};

// One change region handed to an ordering. The caller guarantees at least one cell and one
// seed. With `skeletonSeeds` the seeds lie inside the region and switch first, at order 0.
struct RegionToOrder {
    const CellList& cells;
    const CellList& seeds;
    std::int32_t mark;
    bool skeletonSeeds;
};

}  // namespace weaver
