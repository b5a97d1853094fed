/*
 * Builds, for each shrunk pixel, area-weighted colour sums from map rows added one at a time, and
 * divides them by total_ to give averages. Each Axis records, for each map pixel, the first shrunk
 * pixel it meets and its weight there. The constructor uses the column axis to work out which map
 * columns lie wholly inside each shrunk column. spreadRow weighs a row across the shrunk columns
 * with that table, and addSpread splits the result over the one or two shrunk rows the map row
 * meets; change later moves only the sums of the shrunk pixels one map pixel covers.
 */
#include "series/shrunk_picture.h"

#include <algorithm>

namespace series {

// Map pixel j spans [j * shrunkLength, (j + 1) * shrunkLength) of the axis, shrunk pixel i
// spans [i * mapLength, (i + 1) * mapLength); a map pixel is never longer than a shrunk one, so
// it meets at most two.
ShrunkPicture::Axis::Axis(std::int32_t mapLength, std::int32_t shrunkLength)
    : shrunkLength_(shrunkLength),
      first_(static_cast<std::size_t>(mapLength)),
      firstWeight_(static_cast<std::size_t>(mapLength)) {
    // Example with map length 5 and shrunk length 2: map pixel 2 spans [4, 6), first is 4 / 5 = 0
    // and end is min(6, 5) = 5, so it gives 1 to shrunk pixel 0 and its rest, 1, to shrunk pixel
    // 1; pixel 3 spans [6, 8), first 1, weight 2, rest 0.
    for (std::int64_t j = 0; j < mapLength; ++j) {
        const std::int64_t start = j * shrunkLength;
        const std::int64_t first = start / mapLength;
        const std::int64_t end = std::min(start + shrunkLength, (first + 1) * mapLength);
        first_[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(first);
        firstWeight_[static_cast<std::size_t>(j)] = end - start;
    }
}

ShrunkPicture::ShrunkPicture(common::PictureSize map, common::PictureSize shrunk)
    : columns_(map.width, shrunk.width),
      rows_(map.height, shrunk.height),
      total_(std::int64_t{map.width} * map.height),
      sums_(static_cast<std::size_t>(shrunk.width) * static_cast<std::size_t>(shrunk.height) * 3,
            0),
      rowSums_(static_cast<std::size_t>(shrunk.width) * 3, 0) {
    const auto shrunkWidth = static_cast<std::size_t>(shrunk.width);
    wholeColumns_.assign(shrunkWidth + 1, map.width);
    wholeEnd_.assign(shrunkWidth, map.width);
    // Walking right to left leaves wholeColumns_[x] at the leftmost map column whose first shrunk
    // column is x, and wholeEnd_[x] at a column of x that runs on into x + 1.
    for (std::int32_t j = map.width - 1; j >= 0; --j) {
        const auto x = static_cast<std::size_t>(columns_.first(static_cast<std::size_t>(j)));
        wholeColumns_[x] = j;
        if (columns_.restWeight(static_cast<std::size_t>(j)) > 0) {
            wholeEnd_[x] = j;
        }
    }
    // A shrunk column is never shorter than a map column, so each is the first of at least one;
    // the guard keeps the table whole should rounding ever leave one out.
    for (std::size_t x = shrunkWidth; x-- > 0;) {
        // With map width 5 and shrunk width 2 the tables end as wholeColumns_ = {0, 3, 5} and
        // wholeEnd_ = {2, 5}: columns 0 and 1 lie wholly in shrunk column 0, and column 2 runs on
        // into shrunk column 1.
        wholeColumns_[x] = std::min(wholeColumns_[x], wholeColumns_[x + 1]);
        wholeEnd_[x] = std::min(wholeEnd_[x], wholeColumns_[x + 1]);
    }
}

// Uses the member rowSums_ as scratch, so unlike spreadRow it must not run on several threads at
// once.
void ShrunkPicture::addRow(std::int32_t rowFromTop, const common::ColorPixel* colours) {
    spreadRow(colours, rowSums_.data());
    addSpread(rowFromTop, rowSums_.data());
}

// The columns wholly in a shrunk column are summed unweighted, in 32 bits for up to
// kUnweightedRun colours of a byte, and weighed once; a column that runs on into the next
// shrunk column carries the rest of its weight there.
void ShrunkPicture::spreadRow(const common::ColorPixel* colours, std::int64_t* spread) const {
    // 255 times 2^24 stays below 2^32, so a run of this many byte colours cannot overflow the
    // 32-bit sums.
    constexpr std::ptrdiff_t kUnweightedRun = std::ptrdiff_t{1} << 24;
    const std::int64_t length = columns_.shrunkLength();
    std::int64_t carried[3] = {0, 0, 0};
    const std::size_t shrunkWidth = wholeEnd_.size();
    for (std::size_t x = 0; x < shrunkWidth; ++x) {
        std::int64_t* sums = spread + 3 * x;
        // Each shrunk column starts from the share carried over by the previous column's spilling
        // map pixel; the copy also clears the sums, so `spread` need not be zeroed first.
        std::copy(carried, carried + 3, sums);
        carried[0] = carried[1] = carried[2] = 0;
        const common::ColorPixel* end = colours + wholeEnd_[x];
        for (const common::ColorPixel* from = colours + wholeColumns_[x]; from < end;) {
            const common::ColorPixel* runEnd = from + std::min(end - from, kUnweightedRun);
            std::uint32_t blue = 0;
            std::uint32_t green = 0;
            std::uint32_t red = 0;
            for (; from < runEnd; ++from) {
                blue += from->blue;
                green += from->green;
                red += from->red;
            }
            sums[0] += length * blue;
            sums[1] += length * green;
            sums[2] += length * red;
        }
        // With the tables above, for x = 0 across is 2 < 3, so map column 2 adds weight 1 here and
        // carries its colour times 1 into shrunk column 1.
        if (const auto across = static_cast<std::size_t>(wholeEnd_[x]);
            across < static_cast<std::size_t>(wholeColumns_[x + 1])) {
            const common::ColorPixel colour = colours[across];
            const std::int64_t first = columns_.firstWeight(across);
            const std::int64_t rest = columns_.restWeight(across);
            sums[0] += first * colour.blue;
            sums[1] += first * colour.green;
            sums[2] += first * colour.red;
            carried[0] = rest * colour.blue;
            carried[1] = rest * colour.green;
            carried[2] = rest * colour.red;
        }
    }
}

void ShrunkPicture::addSpread(std::int32_t rowFromTop, const std::int64_t* spread) {
    const auto row = static_cast<std::size_t>(rowFromTop);
    const auto shrunkWidth = static_cast<std::size_t>(columns_.shrunkLength());
    // The spread already holds the column weights, so multiplying by this row's weights gives each
    // map pixel the product of its two axes.
    const std::size_t top = static_cast<std::size_t>(rows_.first(row)) * shrunkWidth;
    const std::int64_t first = rows_.firstWeight(row);
    const std::int64_t rest = rows_.restWeight(row);
    std::int64_t* sums = &sums_[top * 3];
    for (std::size_t at = 0; at < shrunkWidth * 3; ++at) {
        sums[at] += first * spread[at];
    }
    if (rest > 0) {
        sums += shrunkWidth * 3;
        for (std::size_t at = 0; at < shrunkWidth * 3; ++at) {
            sums[at] += rest * spread[at];
        }
    }
}

void ShrunkPicture::addWeighted(std::size_t shrunkPixel, std::int64_t weight,
                                const std::int64_t* sums) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
        sums_[shrunkPixel * 3 + channel] += weight * sums[channel];
    }
}

// Every map pixel showing one colour makes each sum total_ times that channel; at % 3 picks blue,
// green or red.
void ShrunkPicture::fill(BlueGreenRed colour) {
    for (std::size_t at = 0; at < sums_.size(); ++at) {
        sums_[at] = total_ * colour[at % 3];
    }
}

void ShrunkPicture::change(std::size_t pixel, BlueGreenRed from, BlueGreenRed to) {
    const std::int64_t delta[3] = {std::int64_t{to[0]} - from[0], std::int64_t{to[1]} - from[1],
                                   std::int64_t{to[2]} - from[2]};
    forEachWeight(pixel, [&](std::size_t shrunkPixel, std::int64_t weight) {
        addWeighted(shrunkPixel, weight, delta);
    });
}

BlueGreenRed ShrunkPicture::colourOf(std::size_t shrunkPixel) const {
    BlueGreenRed colour;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        // Rounds to the nearest value: with total_ 10 and a sum of 2345, (2345 + 5) / 10 gives
        // 235.
        colour[channel] =
            static_cast<std::uint8_t>((sums_[shrunkPixel * 3 + channel] + total_ / 2) / total_);
    }
    return colour;
}

platform::PixelBuffer ShrunkPicture::picture() const {
    const common::PictureSize shrunk = size();
    platform::PixelBuffer picture{shrunk.width, shrunk.height, {}};
    const std::size_t pixels = sums_.size() / 3;
    // Four bytes a pixel: blue, green and red are copied in, and the fourth byte stays 0.
    picture.bytes.resize(pixels * 4, 0);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const BlueGreenRed colour = colourOf(pixel);
        std::copy(colour.begin(), colour.end(), &picture.bytes[pixel * 4]);
    }
    return picture;
}

}  // namespace series
