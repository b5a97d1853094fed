// The engine's grids that an ordering reads and changes for one change region.
#pragma once

#include <cstdint>

#include "common/grid.h"
#include "weaver/pixel_node.h"

namespace weaver {

// What the orderings read and change at every cell, kept together so that a neighbour walk
// touches one cache line per column instead of one per grid.
//
// Region marks relative to the region's mark L: below L never receives (cells outside the
// region, and the region's own seeds once they are sources, at L - 1); L is a region cell that
// has not switched; L + 1 and L + 2 are the states an ordering moves it through. 0 means the
// cell belongs to no region yet. Potential and inflow are stored in single precision; every
// update is evaluated in double precision and rounded once when stored.
struct FlowCell {
    std::int32_t regionMark = 0;
    float potential = -1.0f;
    float inflow = -1.0f;
    // Set while the cell is on the automaton's touched list of the current step.
    bool touched = false;
};

struct RegionGrids {
    common::Grid<FlowCell>& cells;
    common::Grid<std::int32_t>& orders;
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

// The start both orderings share: skeleton seeds leave the region's receiving states and switch
// first, at order 0; the region's cells start empty and every seed full.
inline void startFlow(const RegionToOrder& region, RegionGrids& grids) {
    if (region.skeletonSeeds) {
        for (CellIndex seed : region.seeds) {
            grids.cells[seed].regionMark = region.mark - 1;
            grids.orders[seed] = 0;
        }
    }
    for (CellIndex cell : region.cells) {
        grids.cells[cell].potential = 0.0f;
        grids.cells[cell].inflow = 0.0f;
    }
    for (CellIndex seed : region.seeds) {
        grids.cells[seed].potential = 1.0f;
    }
}

}  // namespace weaver
