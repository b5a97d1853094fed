// BMP files read into the pixel buffers the viewer composes and draws.
//
// Every file goes through one decoded picture that the reader keeps for the next one, and the
// buffer it fills keeps its memory too, so showing pair after pair of a series allocates and
// touches new memory only for the first pair.
#pragma once

#include <string>

#include "common/raster_image.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace series {

class PictureReader {
  public:
    // Reads the BMP file at `path` into `picture`, reusing its memory; on failure the reason,
    // and `picture` is left as it was.
    platform::Status read(const std::string& path, platform::PixelBuffer& picture);

  private:
    common::RasterImage decoded_;
};

// `image` as a pixel buffer: rows turned to run from the top, a fourth byte added to each
// pixel. Reuses the memory of `picture`.
void copyToPixelBuffer(const common::RasterImage& image, platform::PixelBuffer& picture);

}  // namespace series
