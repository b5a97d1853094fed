// Pictures read into the pixel buffers the showing programs compose and draw.
//
// Every file goes through one decoded picture that the reader keeps for the next one, and the
// buffer it fills keeps its memory too, so showing pair after pair of a series allocates and
// touches new memory only for the first pair.
#pragma once

#include <functional>

#include "common/raster_image.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace series {

class PictureReader {
  public:
    // Reads a picture with `load` (a map of the series, a BMP file) into `picture`, reusing its
    // memory; on failure the reason, and `picture` is left as it was.
    platform::Status read(const std::function<platform::Status(common::RasterImage&)>& load,
                          platform::PixelBuffer& picture);

  private:
    common::RasterImage decoded_;
};

// `image` as a pixel buffer: rows turned to run from the top, a fourth byte added to each
// pixel. Reuses the memory of `picture`.
void copyToPixelBuffer(const common::RasterImage& image, platform::PixelBuffer& picture);

}  // namespace series
