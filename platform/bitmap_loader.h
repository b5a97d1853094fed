// Reading any BMP a user is likely to have (1, 4, 8, 16, 24 and 32 bits, palettes, bit fields,
// top-down rows, run-length compression, larger info headers) into one pixel layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// width x height pixels of 4 bytes each: blue, green, red and one byte without meaning; rows
// from the top of the picture, each row from left to right.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// Loads the bitmap at `path`; empty when the file is missing or cannot be read as a BMP,
// when its header claims more pixel rows than the file holds or more than 2^28 pixels (16384 x
// 16384, a buffer of 1 GiB), and when its width or height is 0. Needs no display.
std::optional<PixelBuffer> loadBitmap(const std::string& path);

}  // namespace platform
