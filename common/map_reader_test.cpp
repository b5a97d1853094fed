// Every map format hands over the same map alike: one asymmetric picture written as a BMP, as a
// GeoTIFF and as a VRT mosaic of that GeoTIFF reads as the same size, the same rows, the same
// range of rows, bottom row first.
#include "common/map_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/gdal_map.h"
#include "common/map_formats.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::TemporaryDirectory;

// An "F" of class 7 on class 300 (a value past one byte): no symmetry, so a flipped or shifted
// row shows, and 300 = 0x12C shows a swap of the colour's bytes.
const std::vector<std::string> kPicture = {
    "......",  //
    ".FFFF.",  //
    ".F....",  //
    ".FFF..",  //
    ".F....",  //
};
constexpr std::int32_t kWidth = 6;
constexpr std::int32_t kHeight = 5;

std::uint32_t classOf(char symbol) {
    return symbol == 'F' ? 7 : 300;
}

// The picture's values, top row first, as a GeoTIFF stores them.
std::vector<double> topDownValues() {
    std::vector<double> values;
    for (const std::string& row : kPicture) {
        for (char symbol : row) {
            values.push_back(classOf(symbol));
        }
    }
    return values;
}

// The colour of pixel (column, row), rows counted from the bottom.
ColorPixel expectedColour(std::int32_t column, std::int32_t row) {
    const char symbol =
        kPicture[static_cast<std::size_t>(kHeight - 1 - row)][static_cast<std::size_t>(column)];
    return classColor(classOf(symbol));
}

void writeMaps(const TemporaryDirectory& folder) {
    testing_support::writeBmp(
        folder.file("map.bmp"),
        testing_support::mapFromText(kPicture, {{'F', classColor(7)}, {'.', classColor(300)}}));
    testing_support::GeoTiffOptions options;
    options.type = "UInt16";
    options.creationOptions = {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"};
    testing_support::writeGeoTiff(folder.file("map.tif"), kWidth, kHeight, {topDownValues()},
                                  options);
    const std::string vrt =
        "<VRTDataset rasterXSize=\"6\" rasterYSize=\"5\"><GeoTransform>500000, 30, 0, 8000000, "
        "0, -30</GeoTransform><VRTRasterBand dataType=\"UInt16\" "
        "band=\"1\"><SimpleSource><SourceFilename relativeToVRT=\"1\">map.tif</SourceFilename>"
        "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
    testing_support::writeBytes(folder.file("map.vrt"), {vrt.begin(), vrt.end()});
}

// The rows a read hands over, put back in place; rows not handed over stay black.
RasterImage joined(const std::function<platform::Status(const BandReceiver&)>& read) {
    RasterImage picture;
    picture.resize(kWidth, kHeight);
    for (std::int32_t row = 0; row < kHeight; ++row) {
        std::fill_n(picture.row(row), kWidth, ColorPixel{0, 0, 0});
    }
    const platform::Status status = read([&](const RasterImage& band, std::int32_t bottomRow) {
        for (std::int32_t row = 0; row < band.height(); ++row) {
            for (std::int32_t column = 0; column < kWidth; ++column) {
                picture.row(bottomRow + row)[column] = band.pixel(column, row);
            }
        }
    });
    EXPECT_TRUE(status) << status.reason();
    return picture;
}

TEST(MapReader, EveryFormatReadsTheSamePictureAlike) {
    TemporaryDirectory folder;
    writeMaps(folder);
    for (const char* name : {"map.bmp", "map.tif", "map.vrt"}) {
        SCOPED_TRACE(name);
        const MapFormat* format = mapFormatOf(name);
        ASSERT_NE(format, nullptr);
        auto reader = format->open(folder.file(name));
        ASSERT_TRUE(reader) << reader.reason();
        const MapReader& map = **reader;
        EXPECT_EQ(map.size(), (PictureSize{kWidth, kHeight}));

        RasterImage whole;
        ASSERT_TRUE(map.load(whole));
        RasterImage banded = joined([&](const BandReceiver& band) { return map.readBands(band); });
        RasterImage range =
            joined([&](const BandReceiver& band) { return map.readRowRange(1, 2, band); });
        ASSERT_EQ(whole.width(), kWidth);
        ASSERT_EQ(whole.height(), kHeight);
        for (std::int32_t row = 0; row < kHeight; ++row) {
            for (std::int32_t column = 0; column < kWidth; ++column) {
                SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
                EXPECT_EQ(whole.pixel(column, row), expectedColour(column, row));
                EXPECT_EQ(banded.pixel(column, row), expectedColour(column, row));
                const bool inRange = row == 1 || row == 2;
                const ColorPixel black{0, 0, 0};
                EXPECT_EQ(range.pixel(column, row), inRange ? expectedColour(column, row) : black);
            }
        }
        EXPECT_FALSE(map.readRowRange(4, 2, [](const RasterImage&, std::int32_t) {}));

        // A BMP picture does not say where it lies, and its colours are its classes.
        const bool gdal = format->gdalFormat.has_value();
        EXPECT_EQ(map.georeference().has_value(), gdal);
        ASSERT_EQ(map.classBand().has_value(), gdal);
        if (gdal) {
            EXPECT_EQ(map.classBand()->type, platform::RasterValueType::kUInt16);
            EXPECT_EQ(map.georeference()->transform,
                      (std::array<double, 6>{500000, 30, 0, 8000000, 0, -30}));
        }
    }
}

}  // namespace
}  // namespace common
