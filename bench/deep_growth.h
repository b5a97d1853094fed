// Synthetic series whose change regions are large and grow deep: the cases where ordering one
// region, not the number of regions, sets the time.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/land_cover.h"

namespace bench {

// `mapCount` maps of `size` x `size` savanna with four water blobs that widen from map to map
// by about 6 % of the side: regions a few hundred pixels deep, about 2,000 order values per
// pair at 4096.
std::vector<ClassMap> makeGrowingBlobs(std::int32_t size, std::int32_t mapCount);

// Two maps: a lake a twentieth of the side across in the middle of savanna, then the lake
// grown to cover most of the map. One region, grown from a small ring of seeds.
std::vector<ClassMap> makeGrowingLake(std::int32_t size);

}  // namespace bench
