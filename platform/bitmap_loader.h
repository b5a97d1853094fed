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

// Loads the bitmap at `path`; empty when the file is missing, is not a regular file (a named
// pipe would wait for ever), or cannot be read as a BMP: a compression other than none,
// run-length or bit fields (JPEG and PNG inside a BMP are refused, not read as rows), run-length
// data on the wrong depth, pixel data that starts inside the headers, a header that claims more
// pixel rows than the file holds, a run-length picture that claims more than 128 pixels per byte
// of run data, more than 2^28 pixels (16384 x 16384, a buffer of 1 GiB), or a width or height
// of 0. Needs no display.
std::optional<PixelBuffer> loadBitmap(const std::string& path);

}  // namespace platform
