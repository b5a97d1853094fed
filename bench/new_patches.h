// New patches for the synthetic series: islands of a class appearing where none of it was,
// the regions that have nothing to grow from.
#pragma once

#include <cstdint>

#include "bench/class_edge_motion.h"
#include "bench/land_cover.h"

namespace bench {

// Draws islands of mining and of urban land, 50 to min(2000, size / 2) pixels across (the
// diameters log-uniform), each a ragged disc with holes that keep their old class, until
// about `areaShare` of the map is covered or the attempts run out. An island is placed only
// where no pixel within one pixel of its bounding disc holds its class, so it touches
// nothing of its class. Its pixels are set in `changed`.
void addNewPatches(ClassMap& classes, ChangeMask& changed, float areaShare, std::uint32_t seed);

}  // namespace bench
