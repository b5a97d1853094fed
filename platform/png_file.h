// PNG pictures through libpng: the frames of a film written one file at a time, for people who
// edit the film in other software.
#pragma once

#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

// Writes `picture` as an 8-bit RGB PNG file at `path` (the fourth byte of each pixel is left
// out). Fails with the reason when the file cannot be written.
Status writePng(const std::string& path, const PixelBuffer& picture);

}  // namespace platform
