#include "weaver/class_raster.h"

#include <limits>

namespace weaver {

ClassNumber ClassPalette::numberOf(const common::ColorPixel& colour) {
    std::lock_guard<std::mutex> hold(lock_);
    auto [entry, added] = numbers_.try_emplace(classCode(colour), 0);
    if (added) {
        entry->second = static_cast<ClassNumber>(numbers_.size() - 1);
    }
    return entry->second;
}

ClassRaster::ClassRaster(const common::RasterImage& image, ClassPalette& palette)
    : width_(image.width()), height_(image.height()) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    narrow_.resize(count);
    // Runs of one colour are the rule in a land-cover map: the palette is asked only when the
    // colour changes along a row.
    common::ColorPixel last{};
    ClassNumber lastNumber = 0;
    bool started = false;
    std::size_t i = 0;
    for (std::int32_t r = 0; r < height_; ++r) {
        for (std::int32_t c = 0; c < width_; ++c, ++i) {
            const common::ColorPixel& colour = image.pixel(c, r);
            if (!started || !(colour == last)) {
                started = true;
                last = colour;
                lastNumber = palette.numberOf(colour);
            }
            if (lastNumber > std::numeric_limits<std::uint8_t>::max() && wide_.empty()) {
                wide_.assign(narrow_.begin(), narrow_.end());
                narrow_ = {};
            }
            if (wide_.empty()) {
                narrow_[i] = static_cast<std::uint8_t>(lastNumber);
            } else {
                wide_[i] = lastNumber;
            }
        }
    }
}

}  // namespace weaver
