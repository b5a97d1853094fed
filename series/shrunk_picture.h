// A large map shrunk by area averaging to a picture the size of a screen or a film, kept as
// sums so that single map pixels can change colour afterwards at the cost of the few shrunk
// pixels they cover. The map is never held: it is added a row at a time as it is read.
//
// Every shrunk pixel is the average of the map area under it, each map pixel weighted by how
// much of it that area covers, as a halftone stretch of the whole map gives it. On each axis a
// map pixel spans `shrunk length` units and a shrunk pixel `map length` units, so every weight
// is a whole number and the weights of one shrunk pixel add up to the map's width times its
// height exactly.
//
// Costs: adding a row costs three additions a map pixel and a few multiplications a shrunk
// column; memory is 24 bytes a shrunk pixel and 16 bytes a map column and row. Rows may be
// spread on several threads at once (spreadRow) and their spreads added on one at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/raster_image.h"
#include "platform/large_memory.h"
#include "platform/pixel_buffer.h"

namespace series {

using BlueGreenRed = std::array<std::uint8_t, 3>;

class ShrunkPicture {
  public:
    ShrunkPicture() = default;
    // `shrunk` is no larger than `map` on either axis, and neither is empty.
    ShrunkPicture(common::PictureSize map, common::PictureSize shrunk);

    common::PictureSize mapSize() const { return {columns_.mapLength(), rows_.mapLength()}; }
    common::PictureSize size() const { return {columns_.shrunkLength(), rows_.shrunkLength()}; }

    // Adds map row `rowFromTop` (mapSize().width colours); every row is added once.
    void addRow(std::int32_t rowFromTop, const common::ColorPixel* colours);
    // addRow in two halves: spreadRow weighs a map row's colours across the shrunk columns into
    // `spread` (3 * size().width sums: blue, green, red of each), changing nothing, so threads
    // may spread rows at once; addSpread adds such a spread as map row `rowFromTop`.
    void spreadRow(const common::ColorPixel* colours, std::int64_t* spread) const;
    void addSpread(std::int32_t rowFromTop, const std::int64_t* spread);
    // Every map pixel shows `colour`: in place of adding the rows.
    void fill(BlueGreenRed colour);
    // Map pixel `pixel` (column + width * rowFromTop) now shows `to` instead of `from`.
    void change(std::size_t pixel, BlueGreenRed from, BlueGreenRed to);
    // Calls visit(shrunkPixel) for each shrunk pixel (column + width * rowFromTop) that map pixel
    // `pixel` covers: one to four.
    template <typename Visit>
    void forEachCovering(std::size_t pixel, Visit visit) const;
    // The average under shrunk pixel `shrunkPixel`.
    BlueGreenRed colourOf(std::size_t shrunkPixel) const;
    // All of it as a picture.
    platform::PixelBuffer picture() const;

  private:
    // How the pixels of one axis of the map spread over the shrunk axis: map pixel j gives
    // firstWeight[j] to shrunk pixel first[j] and the rest of its shrunk length to the next.
    class Axis {
      public:
        Axis() = default;
        Axis(std::int32_t mapLength, std::int32_t shrunkLength);
        std::int32_t mapLength() const { return static_cast<std::int32_t>(first_.size()); }
        std::int32_t shrunkLength() const { return shrunkLength_; }
        std::int32_t first(std::size_t j) const { return first_[j]; }
        std::int64_t firstWeight(std::size_t j) const { return firstWeight_[j]; }
        std::int64_t restWeight(std::size_t j) const { return shrunkLength_ - firstWeight_[j]; }

      private:
        std::int32_t shrunkLength_ = 0;
        std::vector<std::int32_t> first_;
        std::vector<std::int64_t> firstWeight_;
    };

    void addWeighted(std::size_t shrunkPixel, std::int64_t weight, const std::int64_t* sums);
    // Calls visit(shrunkPixel, weight) for each shrunk pixel map pixel `pixel` covers.
    template <typename Visit>
    void forEachWeight(std::size_t pixel, Visit visit) const;

    Axis columns_;
    Axis rows_;
    // The map columns whose first shrunk column is x: wholeColumns_[x] to wholeEnd_[x] - 1 lie
    // wholly in it, and wholeEnd_[x], when it is below wholeColumns_[x + 1], runs on into x + 1.
    std::vector<std::int32_t> wholeColumns_;  // size().width + 1 entries
    std::vector<std::int32_t> wholeEnd_;
    std::int64_t total_ = 1;                    // the weights of one shrunk pixel
    platform::LargeVector<std::int64_t> sums_;  // blue, green, red for each shrunk pixel
    std::vector<std::int64_t> rowSums_;         // one map row spread across, blue, green, red
};

template <typename Visit>
void ShrunkPicture::forEachCovering(std::size_t pixel, Visit visit) const {
    forEachWeight(pixel, [&](std::size_t shrunkPixel, std::int64_t) { visit(shrunkPixel); });
}

// The shrunk pixels a map pixel meets lie in a square of two by two from the first one; the
// weight each takes is the product of its parts on the two axes.
template <typename Visit>
void ShrunkPicture::forEachWeight(std::size_t pixel, Visit visit) const {
    const auto width = static_cast<std::size_t>(columns_.mapLength());
    const std::size_t column = pixel % width;
    const std::size_t row = pixel / width;
    const auto shrunkWidth = static_cast<std::size_t>(columns_.shrunkLength());
    const std::size_t first = static_cast<std::size_t>(rows_.first(row)) * shrunkWidth +
                              static_cast<std::size_t>(columns_.first(column));
    const std::int64_t across[2] = {columns_.firstWeight(column), columns_.restWeight(column)};
    const std::int64_t down[2] = {rows_.firstWeight(row), rows_.restWeight(row)};
    for (std::size_t dy = 0; dy < 2; ++dy) {
        for (std::size_t dx = 0; dx < 2; ++dx) {
            if (across[dx] > 0 && down[dy] > 0) {
                visit(first + dy * shrunkWidth + dx, across[dx] * down[dy]);
            }
        }
    }
}

}  // namespace series
