/*
 * Checks GdalRaster against GeoTIFFs that the test helper writes into a TemporaryDirectory, always
 * opened with RasterFormat::kTiff. It covers exact read-back of each integer type across several
 * stored layouts with NoData, description and georeference; windows of rows; colour tables and
 * category names; RGB pictures read as blue-green-red; and ranges of Byte bands that must match
 * single-band reads. It also covers refusal of floats, non-TIFF bytes, missing files and truncated
 * files. readAll and asDoubles bridge the int32 values GdalRaster reads and the double values the
 * writer takes.
 */
#include "platform/gdal_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace platform {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;
using testing_support::writeGeoTiff;

// Together these give 15 pixels, so each value list below holds exactly 15 entries, top row first.
constexpr std::int32_t kWidth = 5;
constexpr std::int32_t kHeight = 3;

// Reads all rows of one band in a single readValues call; a failed read is recorded but not fatal,
// so the caller then compares the zero-filled vector and fails there too.
std::vector<std::int32_t> readAll(const GdalRaster& raster, std::int32_t band) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(raster.width() * raster.height()));
    EXPECT_TRUE(raster.readValues(band, 0, raster.height(), values));
    return values;
}

// The writer takes pixels as doubles; every int32 is exact in a double, so values survive the
// round trip unchanged.
std::vector<double> asDoubles(const std::vector<std::int32_t>& values) {
    return {values.begin(), values.end()};
}

// Every integer type in every layout reads back the values written, in row order from the top,
// with the band's NoData and the file's georeference.
TEST(GdalRaster, ReadsIntegerBandsInEveryLayout) {
    struct Case {
        std::string type;
        RasterValueType expected;
        // The values are asymmetric so that a flipped or transposed read cannot match by chance.
        std::vector<std::int32_t> values;  // top row first; asymmetric
        // Kept as a double for the writer; the check below casts it to int64 to compare with the
        // band's optional NoData.
        double noData;
    };
    const Case types[] = {
        {"Byte",
         RasterValueType::kByte,
         {3, 3, 15, 15, 27, 3, 33, 15, 27, 27, 0, 255, 3, 3, 9},
         27},
        {"UInt16",
         RasterValueType::kUInt16,
         {1, 256, 65535, 300, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         65535},
        {"Int16",
         RasterValueType::kInt16,
         {-9999, 1, 2, -9999, 5, 6, 7, -32768, 32767, 0, 1, 1, 1, 2, -1},
         -9999},
        {"UInt32",
         RasterValueType::kUInt32,
         {0, 1, 70000, 16777215, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5},
         0},
        {"Int32",
         RasterValueType::kInt32,
         {-1, -8388608, 8388607, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1},
         -1},
    };
    // The layouts are default strips, 16x16 tiles larger than the 5x3 raster with LZW, BigTIFF
    // with Deflate, and one-row strips with PackBits, all as GDAL GTiff creation options.
    const std::vector<std::vector<std::string>> layouts = {
        {},
        {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=LZW"},
        {"BIGTIFF=YES", "COMPRESS=DEFLATE"},
        {"BLOCKYSIZE=1", "COMPRESS=PACKBITS"},
    };
    TemporaryDirectory folder;
    for (const auto& type : types) {
        for (std::size_t layout = 0; layout < layouts.size(); ++layout) {
            SCOPED_TRACE(type.type + " in layout " + std::to_string(layout));
            GeoTiffOptions options;
            options.type = type.type;
            options.creationOptions = layouts[layout];
            options.noData = type.noData;
            options.descriptions = {"mapbiomas_cover_1985"};
            const std::string path = folder.file(type.type + std::to_string(layout) + ".tif");
            writeGeoTiff(path, kWidth, kHeight, {asDoubles(type.values)}, options);

            auto raster = GdalRaster::open(path, RasterFormat::kTiff);
            ASSERT_TRUE(raster) << raster.reason();
            EXPECT_EQ(raster->width(), kWidth);
            EXPECT_EQ(raster->height(), kHeight);
            ASSERT_EQ(raster->bandCount(), 1);
            EXPECT_FALSE(raster->isColorPicture());
            EXPECT_EQ(raster->band(0).type, type.expected);
            EXPECT_EQ(raster->band(0).description, "mapbiomas_cover_1985");
            EXPECT_EQ(raster->band(0).noData, static_cast<std::int64_t>(type.noData));
            ASSERT_TRUE(raster->georeference().transform);
            EXPECT_EQ(*raster->georeference().transform, options.transform);
            // The projection is only fetched here, at the first georeference() call; its WKT must
            // mention 32722.
            EXPECT_NE(raster->georeference().projection.find("32722"), std::string::npos);
            std::vector<std::int32_t> values = readAll(*raster, 0);
            // A UInt32 value comes back in an int32 slot; the cast is how callers read it as
            // unsigned.
            if (type.expected == RasterValueType::kUInt32) {
                EXPECT_EQ(static_cast<std::uint32_t>(values[2]), 70000u);
            }
            EXPECT_EQ(values, type.values);
        }
    }
}

TEST(GdalRaster, ReadsAWindowOfRows) {
    TemporaryDirectory folder;
    const std::vector<std::int32_t> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    writeGeoTiff(folder.file("map.tif"), kWidth, kHeight, {asDoubles(values)});
    auto raster = GdalRaster::open(folder.file("map.tif"), RasterFormat::kTiff);
    ASSERT_TRUE(raster) << raster.reason();
    std::vector<std::int32_t> rows(2 * kWidth);
    // Rows 1 and 2 of a 5-wide raster are values 6 to 15, the last ten of the list.
    ASSERT_TRUE(raster->readValues(0, 1, 2, rows));
    EXPECT_EQ(rows, std::vector<std::int32_t>(values.begin() + kWidth, values.end()));
    // Refused, because firstRow 2 is greater than height 3 minus rowCount 2.
    EXPECT_FALSE(raster->readValues(0, 2, 2, rows));
    // Refused, because band 1 is not below bandCount 1.
    EXPECT_FALSE(raster->readValues(1, 0, 1, rows));
}

TEST(GdalRaster, ReadsTheColourTableAndCategoryNames) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // Only red, green and blue are given, so each entry reads back with ColorEntry's default alpha
    // of 255.
    options.colorTable = {{0, 0, 0}, {10, 120, 30}, {200, 50, 5}};
    options.categoryNames = {"", "Forest", "Urban"};
    // With no EPSG code the file has no coordinate system, so the projection reads back as an
    // empty string.
    options.epsg = 0;
    writeGeoTiff(folder.file("map.tif"), 2, 1, {{1, 2}}, options);
    auto raster = GdalRaster::open(folder.file("map.tif"), RasterFormat::kTiff);
    ASSERT_TRUE(raster) << raster.reason();
    const RasterBandInfo& band = raster->band(0);
    EXPECT_EQ(band.role, BandColorRole::kPalette);
    // ASSERT_GE rather than equality, since the table read may hold more than the three entries
    // written.
    ASSERT_GE(band.colorTable.size(), 3u);
    EXPECT_EQ(band.colorTable[1], (ColorEntry{10, 120, 30, 255}));
    EXPECT_EQ(band.colorTable[2], (ColorEntry{200, 50, 5, 255}));
    EXPECT_EQ(band.categoryNames, options.categoryNames);
    // No NoData was written, so the optional stays empty.
    EXPECT_FALSE(band.noData);
    EXPECT_EQ(raster->georeference().projection, "");
}

TEST(GdalRaster, ReadsARedGreenBluePictureAsBlueGreenRed) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // PHOTOMETRIC=RGB is what marks the three bands red, green and blue; without it isColorPicture
    // is false.
    options.creationOptions = {"PHOTOMETRIC=RGB", "TILED=YES", "COMPRESS=LZW"};
    writeGeoTiff(folder.file("rgb.tif"), 2, 1, {{10, 11}, {20, 21}, {30, 31}}, options);
    auto raster = GdalRaster::open(folder.file("rgb.tif"), RasterFormat::kTiff);
    ASSERT_TRUE(raster) << raster.reason();
    EXPECT_TRUE(raster->isColorPicture());
    std::vector<std::uint8_t> bgr(6);
    ASSERT_TRUE(raster->readBlueGreenRed(0, 1, bgr));
    // Pixel 0 has red 10, green 20 and blue 30, so it reads as 30, 20, 10.
    EXPECT_EQ(bgr, (std::vector<std::uint8_t>{30, 20, 10, 31, 21, 11}));

    // Three bands without the red-green-blue marks are three bands of classes.
    writeGeoTiff(folder.file("bands.tif"), 2, 1, {{10, 11}, {20, 21}, {30, 31}});
    auto bands = GdalRaster::open(folder.file("bands.tif"), RasterFormat::kTiff);
    ASSERT_TRUE(bands) << bands.reason();
    EXPECT_FALSE(bands->isColorPicture());
    EXPECT_FALSE(bands->readBlueGreenRed(0, 1, bgr));
}

// A range of Byte bands read at once holds, band after band, what each band reads alone: in
// files stored pixel by pixel (in strips of one row, as MapBiomas stores them, and in tiles that
// do not divide the raster) and band by band. Bands outside the raster, or too little room, are
// refused.
TEST(GdalRaster, ReadsARangeOfByteBandsAsEachBandAlone) {
    // 37 and 23 do not divide by 16, so the 16x16 tiles overhang both edges.
    constexpr std::int32_t kOddWidth = 37;
    constexpr std::int32_t kOddHeight = 23;
    constexpr std::int32_t kBands = 6;
    const auto bands = testing_support::patternedByteBands(kBands, kOddWidth, kOddHeight);
    const std::vector<std::vector<std::string>> layouts = {
        {"INTERLEAVE=PIXEL", "BLOCKYSIZE=1", "COMPRESS=DEFLATE"},
        {"INTERLEAVE=PIXEL", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
        {"INTERLEAVE=BAND", "COMPRESS=LZW"},
    };
    struct Range {
        std::int32_t first;
        std::int32_t count;
    };
    // The ranges are all six bands, a middle pair, the last band alone and the first alone.
    const Range ranges[] = {{0, kBands}, {2, 2}, {5, 1}, {0, 1}};
    TemporaryDirectory folder;
    for (std::size_t layout = 0; layout < layouts.size(); ++layout) {
        GeoTiffOptions options;
        options.creationOptions = layouts[layout];
        const std::string path = folder.file("bands" + std::to_string(layout) + ".tif");
        writeGeoTiff(path, kOddWidth, kOddHeight, bands, options);
        auto raster = GdalRaster::open(path, RasterFormat::kTiff);
        ASSERT_TRUE(raster) << raster.reason();
        // Only the first two layouts store pixel by pixel.
        EXPECT_EQ(raster->bandsInterleaved(), layout < 2);
        for (const Range& range : ranges) {
            SCOPED_TRACE("layout " + std::to_string(layout) + ", bands from " +
                         std::to_string(range.first));
            std::vector<std::uint8_t> values(
                static_cast<std::size_t>(kOddWidth * kOddHeight * range.count));
            ASSERT_TRUE(raster->readByteBands(range.first, range.count, values));
            for (std::int32_t k = 0; k < range.count; ++k) {
                const std::vector<std::int32_t> alone = readAll(*raster, range.first + k);
                // Band k of the range starts k × 37 × 23 = k × 851 bytes in.
                const auto start = values.begin() + k * kOddWidth * kOddHeight;
                EXPECT_TRUE(std::equal(alone.begin(), alone.end(), start)) << "band " << k;
            }
        }
        std::vector<std::uint8_t> room(static_cast<std::size_t>(kOddWidth * kOddHeight * 2));
        // Refused, because bands 5 and 6 run past the sixth band: firstBand 5 is greater than 6
        // minus 2.
        EXPECT_FALSE(raster->readByteBands(kBands - 1, 2, room));
        // Refused, because the room holds two bands of 851 bytes each and 1702 / 3 is less than
        // 851.
        EXPECT_FALSE(raster->readByteBands(0, 3, room));
        EXPECT_FALSE(raster->readByteBands(-1, 1, room));
    }
}

TEST(GdalRaster, RefusesFloatsAndFilesThatAreNoRaster) {
    TemporaryDirectory folder;
    GeoTiffOptions floats;
    floats.type = "Float32";
    // Float32 is refused at open, and the reason counts bands from 1.
    writeGeoTiff(folder.file("float.tif"), 2, 1, {{0.5, 1}}, floats);
    auto refused = GdalRaster::open(folder.file("float.tif"), RasterFormat::kTiff);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.reason(),
              "band 1: its values are Float32 numbers, not the integer classes of a map");

    // Seven text bytes whose first four match no TIFF start, so the TIFF check fails before GDAL
    // is reached.
    testing_support::writeBytes(folder.file("text.tif"), {'n', 'o', 't', ' ', 'a', ' ', 't'});
    auto text = GdalRaster::open(folder.file("text.tif"), RasterFormat::kTiff);
    ASSERT_FALSE(text);
    EXPECT_NE(text.reason(), "");
    auto missing = GdalRaster::open(folder.file("absent.tif"), RasterFormat::kTiff);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.reason(), "");
}

// A file cut at any length either does not open or fails to read, with a reason; never a
// crash or a silent success with made-up pixels.
TEST(GdalRaster, RefusesATruncatedFileWithAReason) {
    TemporaryDirectory folder;
    std::vector<double> values(64 * 64);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The values spread 0 to 250 across the tiles, so a cut loses real data and not padding.
        values[i] = static_cast<double>((i * 7919) % 251);
    }
    GeoTiffOptions options;
    options.creationOptions = {"TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=32", "COMPRESS=DEFLATE"};
    writeGeoTiff(folder.file("whole.tif"), 64, 64, {values}, options);
    const std::vector<std::uint8_t> whole = testing_support::readBytes(folder.file("whole.tif"));
    // The step is a twenty-third of the size plus one; for a 2300-byte file it is 101, giving cuts
    // at 0, 101 and so on. It never reaches the whole length.
    for (std::size_t length = 0; length < whole.size(); length += whole.size() / 23 + 1) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        testing_support::writeBytes(folder.file("cut.tif"),
                                    {whole.begin(), whole.begin() + static_cast<long>(length)});
        auto raster = GdalRaster::open(folder.file("cut.tif"), RasterFormat::kTiff);
        std::vector<std::int32_t> read(static_cast<std::size_t>(64 * 64));
        // A failed open and a failed read are judged alike: either must give a non-empty reason.
        const Status status =
            raster ? raster->readValues(0, 0, 64, read) : Failure{raster.reason()};
        ASSERT_FALSE(status);
        EXPECT_NE(status.reason(), "");
        // The caller names the file: GDAL's own naming of it, and its closing period, are gone.
        EXPECT_EQ(status.reason().find("cut.tif"), std::string::npos) << status.reason();
        EXPECT_FALSE(status.reason().ends_with(".")) << status.reason();
    }
}

}  // namespace
}  // namespace platform
