// The pieces of a pair's image: changing pixels in the grey of their level, white for hidden
// constant pixels, and overlays in which white is transparent. All work on pixel buffers of one
// size (4 bytes a pixel, blue, green, red and one unused byte, rows from the top).
#pragma once

#include <cstdint>
#include <span>

#include "platform/pixel_buffer.h"
#include "series/grey_levels.h"

namespace series {

// A picture of width x height white pixels: the ground of an image without constant pixels.
platform::PixelBuffer whiteImage(std::int32_t width, std::int32_t height);

// Paints the pixels of every level in the grey of that level. `pixelOrder` holds pixel indices
// column + width * row with rows counted from the bottom of the picture, each inside the
// picture; `levels` covers exactly its entries.
void paintGreyLevels(platform::PixelBuffer& image, std::span<const std::int32_t> pixelOrder,
                     const GreyLevels& levels);

// Lays every pixel of `overlay` that is not white (255, 255, 255) over the same pixel of
// `image`; both have the same size.
void layOver(platform::PixelBuffer& image, const platform::PixelBuffer& overlay);

}  // namespace series
