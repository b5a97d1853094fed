#include "weaver/class_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace weaver {
namespace {

using common::ColorPixel;
using common::RasterImage;

// A picture handed over in bands of `bandRows` rows, as a map file's reader hands it.
BandReader bandsOf(const RasterImage& picture, std::int32_t bandRows) {
    return [&picture, bandRows](const std::function<platform::Status(common::PictureSize)>& begin,
                                const common::BandReceiver& band) {
        if (platform::Status begun = begin({picture.width(), picture.height()}); !begun) {
            return begun;
        }
        for (std::int32_t first = 0; first < picture.height(); first += bandRows) {
            RasterImage rows;
            rows.resize(picture.width(), std::min(bandRows, picture.height() - first));
            for (std::int32_t r = 0; r < rows.height(); ++r) {
                std::copy(picture.row(first + r), picture.row(first + r) + picture.width(),
                          rows.row(r));
            }
            band(rows, first);
        }
        return platform::Status{};
    };
}

// Runs of every length around the 8 pixels compared at a time, and a row of 300 colours whose
// numbers pass a byte in its middle: every pixel gets the number of its colour, numbered in the
// order the colours are met, whatever the bands.
TEST(ClassRaster, NumbersEveryPixelByItsColourAcrossRunsAndWideNumbers) {
    const std::int32_t width = 300;
    RasterImage picture;
    picture.resize(width, 3);
    std::vector<ClassNumber> expected(static_cast<std::size_t>(width) * 3);
    std::vector<ColorPixel> met;
    auto numberOf = [&](ColorPixel colour) {
        for (std::size_t n = 0; n < met.size(); ++n) {
            if (met[n] == colour) {
                return static_cast<ClassNumber>(n);
            }
        }
        met.push_back(colour);
        return static_cast<ClassNumber>(met.size() - 1);
    };
    const std::int32_t runLengths[] = {1, 7, 8, 9, 15, 16, 17, 2, 40};
    for (std::int32_t r : {0, 2}) {
        std::int32_t c = 0;
        for (std::size_t k = 0; c < width; ++k) {
            const ColorPixel colour{static_cast<std::uint8_t>(k % 3 * 80), 0, 0};
            for (std::int32_t n = 0; n < runLengths[k % std::size(runLengths)] && c < width;
                 ++n, ++c) {
                picture.row(r)[c] = colour;
            }
        }
    }
    for (std::int32_t c = 0; c < width; ++c) {
        picture.row(1)[c] = {static_cast<std::uint8_t>(c % 256), static_cast<std::uint8_t>(c / 256),
                             7};
    }
    for (std::int32_t r = 0; r < 3; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            expected[static_cast<std::size_t>(r * width + c)] = numberOf(picture.row(r)[c]);
        }
    }
    for (std::int32_t bandRows : {1, 2, 3}) {
        SCOPED_TRACE(bandRows);
        ClassPalette palette;
        auto raster = ClassRaster::read(bandsOf(picture, bandRows), palette);
        ASSERT_TRUE(raster) << raster.reason();
        EXPECT_FALSE(raster->narrow());
        for (std::int32_t r = 0; r < 3; ++r) {
            for (std::int32_t c = 0; c < width; ++c) {
                ASSERT_EQ(raster->at(c, r), expected[static_cast<std::size_t>(r * width + c)])
                    << "column " << c << " row " << r;
            }
        }
    }
}

}  // namespace
}  // namespace weaver
