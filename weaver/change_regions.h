// The change regions of a pair and their seeds.
//
// A change region is a maximal set of 8-connected pixels that all change to the same target
// class; its seeds are the neighbouring pixels that already carry that class in the source
// map. Regions are found in column-major scan order and each is grown breadth-first from its
// first cell in that order, the 8 neighbours taken in the engine's order; the seeds are listed
// in the order of their first discovery while the region's cells are walked in list order.
// Those orders decide every later order value.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/large_memory.h"
#include "weaver/change_neighbourhood.h"

namespace weaver {

struct ChangeRegion {
    std::uint32_t firstCell = 0;  // in RegionTable::cells
    std::uint32_t cellCount = 0;
    std::uint32_t firstSeed = 0;  // in RegionTable::seeds
    std::uint32_t seedCount = 0;
};

// Every region's cells and seeds, one region after another, in scan order.
struct RegionTable {
    std::vector<ChangeRegion> regions;
    platform::LargeVector<CellNumber> cells;
    platform::LargeVector<CellNumber> seeds;
};

RegionTable findChangeRegions(const ChangeNeighbourhood& area);

}  // namespace weaver
