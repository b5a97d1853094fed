// PNG pictures through libpng: the frames of a film written one file at a time, for people who
// edit the film in other software.
//
// A frame of a land-cover film holds few colours (the classes, the texts' few shades), so it is
// written as a palette PNG when it has 256 colours or fewer: a third of the bytes to compress,
// and a smaller file. zlib runs at a fast level, since a film has thousands of frames.
#pragma once

#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

// Writes `picture` as an 8-bit PNG file at `path`: palette when it has at most 256 colours, RGB
// otherwise (the fourth byte of each pixel is left out). Fails with the system's reason and the
// path when the file cannot be written (a full disk, a missing folder).
Status writePng(const std::string& path, const PixelBuffer& picture);

}  // namespace platform
