// The first map of a synthetic series: blobs of every base class with ragged edges.
#pragma once

#include <cstdint>

#include "bench/land_cover.h"

namespace bench {

// A `size` x `size` map where each pixel takes the class whose noise field, plus the class's
// bias, is highest there. Blob sizes are fixed in pixels (about 50 to 400 across), so a larger
// map holds more blobs rather than larger ones, like a larger window on real land cover.
ClassMap makeBaseMap(std::int32_t size, std::uint32_t seed);

}  // namespace bench
