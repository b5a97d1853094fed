#include "common/raster_image.h"

namespace common {

void RasterImage::resize(std::int32_t width, std::int32_t height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > pixels_.size()) {
        // The earlier picture is released first, so the two are never held together.
        pixels_ = {};
        pixels_.resize(pixels);
    }
    width_ = width;
    height_ = height;
}

}  // namespace common
