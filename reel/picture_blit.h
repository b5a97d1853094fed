// Canvas pictures (the font's and the scaler's drawing surface) copied into film frames.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"

namespace reel {

// Copies `picture` into `frame` with its top-left pixel at (x, y), clipped to the frame.
void blit(const platform::Canvas& picture, std::int32_t x, std::int32_t y,
          platform::PixelBuffer& frame);

}  // namespace reel
