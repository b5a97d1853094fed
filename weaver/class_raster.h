// A map reduced to what the engine compares: one class number per pixel, the same number for
// the same colour in every map of the run.
//
// A series of land-cover maps has a handful of colours, so the numbers fit one byte and a map
// takes 1 byte per pixel instead of the 3 of its colours; a map with more than 256 colours
// takes 4. Rows run from the bottom of the map (row 0 is the bottom row), as "SequenceMap.dat"
// numbers pixels, whatever order the file stored them in.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/bmp_file.h"
#include "common/map_series.h"
#include "common/raster_image.h"
#include "platform/large_memory.h"
#include "platform/result.h"

namespace weaver {

using ClassNumber = std::uint32_t;

// The class of a pixel is its exact colour, coded red * 1 000 000 + green * 1 000 + blue.
inline std::int32_t classCode(const common::ColorPixel& pixel) {
    return pixel.red * 1000000 + pixel.green * 1000 + pixel.blue;
}

// The class numbers of a whole run: the n-th distinct colour met gets the number n - 1. Maps
// numbered with one palette can be compared number for number; maps loaded at the same time
// may share it.
class ClassPalette {
  public:
    ClassNumber numberOf(const common::ColorPixel& colour);

  private:
    std::mutex lock_;
    std::unordered_map<std::int32_t, ClassNumber> numbers_;
};

// The numbers of the colours one map has met, in front of the run's shared palette: a map asks
// the shared palette, and takes its lock, about once per colour, so maps loaded at the same
// time do not wait for each other.
class PaletteCache {
  public:
    explicit PaletteCache(ClassPalette& palette) : palette_(palette) {}

    ClassNumber numberOf(const common::ColorPixel& colour) {
        const std::int32_t code = classCode(colour);
        Entry& entry = entries_[(static_cast<std::uint32_t>(code) * 2654435761u) >> 24];
        if (entry.code != code) {
            entry = {code, palette_.numberOf(colour)};
        }
        return entry.number;
    }

  private:
    struct Entry {
        std::int32_t code = -1;  // no colour's code
        ClassNumber number = 0;
    };
    ClassPalette& palette_;
    std::array<Entry, 256> entries_{};
};

// Reads one map: tells `begin` its size, then hands every band of rows to `band` once (see
// common::MapSeries::readMapBands).
using BandReader = std::function<platform::Status(
    const std::function<platform::Status(common::PictureSize)>& begin,
    const common::BandReceiver& band)>;

// The reader of map `map` of `series`.
BandReader readerOfMap(const common::MapSeries& series, std::int32_t map);

class ClassRaster {
  public:
    ClassRaster() = default;

    // Reads a map through `reader` and numbers its pixels with `palette` (which may grow) as the
    // map is decoded, a band of rows at a time: the map's colours are never held whole, so a map
    // costs its class numbers (1 byte a pixel) and a band of a few hundred kilobytes. A map
    // that cannot be read is refused with the reader's reason.
    static platform::Result<ClassRaster> read(const BandReader& reader, ClassPalette& palette);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Whether every class number of the raster fits one byte.
    bool narrow() const { return wide_.empty(); }

    ClassNumber at(std::int32_t column, std::int32_t row) const {
        std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(column);
        return wide_.empty() ? narrow_[i] : wide_[i];
    }

    // Calls visit(column, row) for every pixel whose class differs in `other`, which has the
    // same size, in row order: a streaming compare of the two rasters.
    template <typename Visit>
    void forEachChange(const ClassRaster& other, Visit visit) const {
        if (narrow() && other.narrow()) {
            compare(narrow_, other.narrow_, visit);
        } else if (narrow()) {
            compare(narrow_, other.wide_, visit);
        } else if (other.narrow()) {
            compare(wide_, other.narrow_, visit);
        } else {
            compare(wide_, other.wide_, visit);
        }
    }

  private:
    void allocate(std::int32_t width, std::int32_t height);
    // Numbers the rows of `band`, which are the rows from `bottomRow` on.
    void numberBand(const common::RasterImage& band, std::int32_t bottomRow, PaletteCache& palette);

    // Most pixels of a pair do not change: rows of one-byte numbers are compared 8 pixels at a
    // time, and only a block that differs is looked at pixel by pixel.
    template <typename A, typename B, typename Visit>
    void compare(const platform::LargeVector<A>& a, const platform::LargeVector<B>& b,
                 Visit& visit) const {
        const auto width = static_cast<std::size_t>(width_);
        for (std::int32_t r = 0; r < height_; ++r) {
            const A* rowA = a.data() + static_cast<std::size_t>(r) * width;
            const B* rowB = b.data() + static_cast<std::size_t>(r) * width;
            std::size_t c = 0;
            if constexpr (sizeof(A) == 1 && sizeof(B) == 1) {
                for (; c + 8 <= width; c += 8) {
                    std::uint64_t blockA = 0;
                    std::uint64_t blockB = 0;
                    std::memcpy(&blockA, rowA + c, 8);
                    std::memcpy(&blockB, rowB + c, 8);
                    for (std::size_t k = c; blockA != blockB && k < c + 8; ++k) {
                        if (rowA[k] != rowB[k]) {
                            visit(static_cast<std::int32_t>(k), r);
                        }
                    }
                }
            }
            for (; c < width; ++c) {
                if (rowA[c] != rowB[c]) {
                    visit(static_cast<std::int32_t>(c), r);
                }
            }
        }
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // A map's numbers are a large block, which large pages make cheap to touch.
    platform::LargeVector<std::uint8_t> narrow_;  // used while every number fits a byte
    platform::LargeVector<ClassNumber> wide_;
};

}  // namespace weaver
