// Orders one change region after another on one thread, with buffers kept from region to
// region.
#pragma once

#include <cstdint>
#include <vector>

#include "weaver/automaton_ordering.h"
#include "weaver/change_neighbourhood.h"
#include "weaver/change_regions.h"
#include "weaver/region_window.h"

namespace weaver {

class RegionOrderer {
  public:
    RegionOrderer(const ChangeNeighbourhood& area, const RegionTable& table, bool useMedialSkeleton,
                  bool useDirectOrdering)
        : area_(area),
          table_(table),
          useMedialSkeleton_(useMedialSkeleton),
          useDirectOrdering_(useDirectOrdering),
          builder_(area) {}

    // Writes the order value of every cell of region `index` into `orders` (one entry per
    // cell of the neighbourhood; a region writes only its own cells) and returns the region's
    // order count. A region without seeds grows from its pruned skeleton, whose cells switch first,
    // at order value 0. With `threads` above 1 the automaton's steps are shared by that many
    // threads, with the same result.
    std::int32_t order(std::size_t index, platform::LargeVector<std::int32_t>& orders,
                       std::int32_t threads = 1);

  private:
    void seedFromSkeleton();

    const ChangeNeighbourhood& area_;
    const RegionTable& table_;
    bool useMedialSkeleton_;
    bool useDirectOrdering_;
    WindowBuilder builder_;
    // A compact region is ordered on a grid; the others, and the direct ordering, on a window.
    AutomatonGrid grid_;
    RegionWindow window_;
    AutomatonWorkspace automatonWorkspace_;
    std::vector<CellNumber> cells_;
    std::vector<CellNumber> seeds_;
};

}  // namespace weaver
