// A picture as the window and the viewer draw it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// width x height pixels of 4 bytes each: blue, green, red and one byte without meaning; rows
// from the top of the picture, each row from left to right.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace platform
