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

BandReader readerOfMap(const common::MapSeries& series, std::int32_t map) {
    return [&series, map](const std::function<platform::Status(common::PictureSize)>& begin,
                          const common::BandReceiver& band) {
        return series.readMapBands(map, begin, band);
    };
}

platform::Result<ClassRaster> ClassRaster::read(const BandReader& reader, ClassPalette& palette) {
    ClassRaster raster;
    PaletteCache cache(palette);
    platform::Status status = reader(
        [&](common::PictureSize size) {
            raster.allocate(size.width, size.height);
            return platform::Status{};
        },
        [&](const common::RasterImage& band, std::int32_t bottomRow) {
            raster.numberBand(band, bottomRow, cache);
        });
    if (!status) {
        return platform::Failure{status.reason()};
    }
    return raster;
}

void ClassRaster::allocate(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    narrow_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

// Runs of one colour are the rule in a land-cover map: the palette is asked only when the
// colour changes along a row. The numbers move to four bytes each when the first number that
// does not fit a byte comes.
void ClassRaster::numberBand(const common::RasterImage& band, std::int32_t bottomRow,
                             PaletteCache& palette) {
    for (std::int32_t r = 0; r < band.height(); ++r) {
        const common::ColorPixel* colours = band.row(r);
        std::size_t i = static_cast<std::size_t>(bottomRow + r) * static_cast<std::size_t>(width_);
        common::ColorPixel last = colours[0];
        ClassNumber lastNumber = palette.numberOf(last);
        for (std::int32_t c = 0; c < width_; ++c, ++i) {
            if (!(colours[c] == last)) {
                last = colours[c];
                lastNumber = palette.numberOf(last);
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
