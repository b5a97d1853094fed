#include "weaver/class_raster.h"

#include <algorithm>
#include <array>
#include <cstring>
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

namespace {

// The end of the run of pixels of the colour of pixel `start` in a row of `width` pixels. Eight
// pixels are 24 bytes: a long run is compared as three 8-byte words at a time.
std::size_t runEnd(const common::ColorPixel* colours, std::size_t start, std::size_t width) {
    constexpr std::size_t kBlock = 8;
    std::array<common::ColorPixel, kBlock> repeated;
    repeated.fill(colours[start]);
    std::array<std::uint64_t, 3> pattern;
    std::memcpy(pattern.data(), repeated.data(), sizeof pattern);
    std::size_t end = start + 1;
    for (std::array<std::uint64_t, 3> block; end + kBlock <= width; end += kBlock) {
        std::memcpy(block.data(), colours + end, sizeof block);
        if (block != pattern) {
            break;
        }
    }
    while (end < width && colours[end] == colours[start]) {
        ++end;
    }
    return end;
}

}  // namespace

// Runs of one colour are the rule in a land-cover map: a row is taken a run at a time, the
// palette asked once per run and the run's numbers filled in one go. The numbers move to four
// bytes each when the first number that does not fit a byte comes.
void ClassRaster::numberBand(const common::RasterImage& band, std::int32_t bottomRow,
                             PaletteCache& palette) {
    const auto width = static_cast<std::size_t>(width_);
    for (std::int32_t r = 0; r < band.height(); ++r) {
        const common::ColorPixel* colours = band.row(r);
        const std::size_t rowStart = static_cast<std::size_t>(bottomRow + r) * width;
        for (std::size_t c = 0; c < width;) {
            const common::ColorPixel colour = colours[c];
            const std::size_t end = runEnd(colours, c, width);
            const ClassNumber number = palette.numberOf(colour);
            if (number > std::numeric_limits<std::uint8_t>::max() && wide_.empty()) {
                wide_.assign(narrow_.begin(), narrow_.end());
                narrow_ = {};
            }
            if (wide_.empty()) {
                std::memset(narrow_.data() + rowStart + c, static_cast<int>(number), end - c);
            } else {
                std::fill(wide_.data() + rowStart + c, wide_.data() + rowStart + end, number);
            }
            c = end;
        }
    }
}

}  // namespace weaver
