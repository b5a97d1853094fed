#include "weaver/region_ordering.h"

#include <algorithm>
#include <span>

#include "weaver/automaton_team.h"
#include "weaver/direct_ordering.h"
#include "weaver/skeleton/skeleton_extractor.h"

namespace weaver {

// A region with seeds is read where the table holds it; only a region that grows from its
// skeleton, or one ordered on a window, is copied.
std::int32_t RegionOrderer::order(std::size_t index, platform::LargeVector<std::int32_t>& orders,
                                  std::int32_t threads) {
    const ChangeRegion& region = table_.regions[index];
    std::span<const CellNumber> cells(table_.cells.data() + region.firstCell, region.cellCount);
    std::span<const CellNumber> seeds(table_.seeds.data() + region.firstSeed, region.seedCount);
    if (seeds.empty()) {
        cells_.assign(cells.begin(), cells.end());
        seedFromSkeleton();
        for (CellNumber seed : seeds_) {
            orders[static_cast<std::size_t>(seed)] = 0;
        }
        if (cells_.empty()) {
            // Every cell of the region is a skeleton cell: they all switch first.
            return 1;
        }
        cells = cells_;
        seeds = seeds_;
    }
    if (!useDirectOrdering_ && grid_.build(area_, cells, seeds, orders)) {
        return orderByAutomatonTeam(grid_, AutomatonConstants{}, automatonWorkspace_, threads);
    }
    if (cells.data() != cells_.data()) {
        cells_.assign(cells.begin(), cells.end());
        seeds_.assign(seeds.begin(), seeds.end());
    }
    builder_.build(cells_, seeds_, window_);
    const std::int32_t orderCount =
        useDirectOrdering_ ? orderDirectly(window_, DirectConstants{})
                           : orderByAutomaton(window_, AutomatonConstants{}, automatonWorkspace_);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        orders[static_cast<std::size_t>(cells_[i])] = window_.orders[i];
    }
    return orderCount;
}

// The skeleton cells become the region's seeds and leave its cell list, which keeps the order
// of the remaining cells. The extractor works in the engine's framed grid coordinates, where
// pixel (c, r) is (c + 1, r + 1).
void RegionOrderer::seedFromSkeleton() {
    PixelList region;
    region.reserve(cells_.size());
    for (CellNumber cell : cells_) {
        const CellPlace place = area_.placeOf(cell);
        region.push_back({place.column + 1, place.row + 1});
    }
    seeds_.clear();
    for (const PixelNode& seed : extractSkeletonSeeds(region, useMedialSkeleton_)) {
        seeds_.push_back(area_.cellAt(seed.column - 1, seed.row - 1));
    }
    std::vector<CellNumber> sorted = seeds_;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(cells_, [&](CellNumber cell) {
        return std::binary_search(sorted.begin(), sorted.end(), cell);
    });
}

}  // namespace weaver
