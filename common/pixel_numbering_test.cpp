#include "common/pixel_numbering.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace common {
namespace {

struct NumberingCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t pixel;      // column + width * row, row 0 at the bottom
    std::int32_t fromTop;    // the row it lies in, counted from the top
    std::int32_t inPicture;  // column + width * fromTop
};

// Odd shapes: a single pixel, a single column, a single row, and a map wider than one and
// taller than wide, where a swapped width and height would show.
const NumberingCase kCases[] = {
    {1, 1, 0, 0, 0},   {1, 5, 0, 4, 4},  {1, 5, 2, 2, 2},  {1, 5, 4, 0, 0},
    {5, 1, 0, 0, 0},   {5, 1, 3, 0, 3},  {3, 7, 0, 6, 18}, {3, 7, 2, 6, 20},
    {3, 7, 10, 3, 10}, {3, 7, 14, 2, 8}, {3, 7, 18, 0, 0}, {3, 7, 20, 0, 2},
};

TEST(PixelNumbering, TurnsRecordPixelsIntoPicturePlacesAndBack) {
    for (const NumberingCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", pixel " << c.pixel);
        EXPECT_EQ(rowFromTop(c.pixel, c.width, c.height), c.fromTop);
        EXPECT_EQ(pictureIndex(c.pixel, c.width, c.height), c.inPicture);
        EXPECT_EQ(recordPixel(c.pixel % c.width, c.fromTop, c.width, c.height), c.pixel);
        // std::size_t, as callers on the largest maps count, gives the same places.
        const auto width = static_cast<std::size_t>(c.width);
        const auto height = static_cast<std::size_t>(c.height);
        EXPECT_EQ(pictureIndex(static_cast<std::size_t>(c.pixel), width, height),
                  static_cast<std::size_t>(c.inPicture));
    }
}

TEST(PixelNumbering, EveryPixelOfAMapHasItsOwnPlaceInThePicture) {
    for (const auto& [width, height] : {std::pair{1, 1}, {1, 9}, {9, 1}, {3, 7}, {7, 3}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        std::vector<int> hits(static_cast<std::size_t>(width * height), 0);
        for (std::int32_t pixel = 0; pixel < width * height; ++pixel) {
            const std::int32_t place = pictureIndex(pixel, width, height);
            ASSERT_GE(place, 0);
            ASSERT_LT(place, width * height);
            ++hits[static_cast<std::size_t>(place)];
            EXPECT_EQ(place % width, pixel % width) << "a pixel keeps its column";
        }
        EXPECT_EQ(hits, std::vector<int>(hits.size(), 1));
    }
}

}  // namespace
}  // namespace common
