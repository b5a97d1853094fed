// Squared Euclidean distances to a set of site cells, exact in integers: the values
// refineDistances stores.
#pragma once

#include <cstdint>

#include "common/grid.h"

namespace weaver {

// For every cell of `grid`, the squared Euclidean distance (cells taken as points at their
// integer positions) to the nearest cell whose value is `siteValue`. The grid must hold at least
// one site. Linear in the number of cells: the separable lower-envelope transform of
// Felzenszwalb and Huttenlocher ("Distance Transforms of Sampled Functions", 2012), with the
// envelope's breakpoints kept as exact fractions so that no rounding can pick a wrong parabola.
common::Grid<std::int32_t> squaredDistancesToSites(const common::Grid<std::int32_t>& grid,
                                                   std::int32_t siteValue);

}  // namespace weaver
