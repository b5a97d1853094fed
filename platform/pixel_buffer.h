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

// The colour of the pixel whose four bytes start at `pixel`, as 0xRRGGBB: its blue, green and
// red bytes read as one little-endian 24-bit number, the byte without meaning left out.
inline std::uint32_t packedColourAt(const std::uint8_t* pixel) {
    return std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
}

}  // namespace platform
