// Canvas pictures (the font's and the scaler's drawing surface) copied into film frames.
#pragma once

#include <cstdint>

#include "platform/bitmap_loader.h"
#include "platform/canvas.h"

namespace reel {

// Copies `picture` into `frame` with its top-left pixel at (x, y), clipped to the frame.
void blit(const platform::Canvas& picture, std::int32_t x, std::int32_t y,
          platform::PixelBuffer& frame);

}  // namespace reel
