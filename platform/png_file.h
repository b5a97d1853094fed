// PNG pictures through libpng: the frames of a film written one file at a time, for people who
// edit the film in other software.
//
// A frame of a land-cover film holds few colours (the classes, the texts' few shades), so it is
// written as a palette PNG when it has 256 colours or fewer: a third of the bytes to compress,
// and a smaller file. zlib runs at a fast level, since a film has thousands of frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

// Writes `picture` as an 8-bit PNG file at `path`: palette when it has at most 256 colours, RGB
// otherwise (the fourth byte of each pixel is left out). Fails with the system's reason and the
// path when the file cannot be written (a full disk, a missing folder).
Status writePng(const std::string& path, const PixelBuffer& picture);

// How hard zlib works: fast for the many frames of a film, smallest for pictures that travel
// inside a page.
enum class PngEffort { kFast, kSmallest };

// The PNG file `writePng` writes, as bytes in memory; fails only when libpng does (out of memory).
Result<std::vector<std::uint8_t>> pngBytes(const PixelBuffer& picture, PngEffort effort);

}  // namespace platform
