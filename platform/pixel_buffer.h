// A picture as the window and the viewer draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/large_memory.h"

namespace platform {

// The bytes of a picture, in memory that is quick to touch for the first time.
using PictureBytes = std::vector<std::uint8_t, LargeMemoryAllocator<std::uint8_t>>;

// width x height pixels of 4 bytes each: blue, green, red and one byte without meaning; rows
// from the top of the picture, each row from left to right.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PictureBytes bytes;
};

}  // namespace platform
