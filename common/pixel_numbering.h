// A record of "SequenceMap.dat" numbers a map's pixels column + width * row with row 0 the
// bottom row (common/sequence_file.h); pictures in memory hold their rows from the top. These
// turn one numbering into the other. Each keeps the integer type it is given, so a caller on
// maps of 2^31 pixels or more works in std::size_t.
#pragma once

#include <concepts>

namespace common {

// The row, counted from the top, of record pixel `pixel` of a `width` x `height` map.
template <std::integral Index>
constexpr Index rowFromTop(Index pixel, Index width, Index height) {
    return height - 1 - pixel / width;
}

// The index column + width * rowFromTop in a picture of the map of record pixel `pixel`.
template <std::integral Index>
constexpr Index pictureIndex(Index pixel, Index width, Index height) {
    return rowFromTop(pixel, width, height) * width + pixel % width;
}

// The record pixel at `column` of row `fromTop`, counted from the top.
template <std::integral Index>
constexpr Index recordPixel(Index column, Index fromTop, Index width, Index height) {
    return column + width * (height - 1 - fromTop);
}

}  // namespace common
