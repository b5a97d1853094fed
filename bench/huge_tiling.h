// Large maps made from a real one: a picture tiled, every other tile mirrored, so that tiles
// meet without seams (a tile's edge touches its own mirror image) and the land cover stays as
// real as the picture it repeats. For the large-map benchmark, which needs maps of up to 2^31
// pixels without a dataset of that size.
#pragma once

#include <cstdint>
#include <string>

#include "common/raster_image.h"
#include "platform/result.h"

namespace bench {

// Writes `tile` repeated over `width` x `height` pixels as a bottom-up 24-bit BMP at `path`: tile
// column k and tile row j are mirrored left to right when k is odd and top to bottom when j is
// odd; the last tiles are cut at the edges. Rows are written one at a time, so the file may be
// far larger than memory. A file of 4 GB or more cannot give its size in the file header, whose
// size field then holds 0.
platform::Status writeMirroredTiling(const common::RasterImage& tile, std::int32_t width,
                                     std::int32_t height, const std::string& path);

}  // namespace bench
