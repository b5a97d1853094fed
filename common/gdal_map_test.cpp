/*
 * Checks GdalMap and MapSeries against small GeoTIFFs written into a temporary directory for each
 * test. A class value becomes a colour, a map reads the same whole and in bands, and a colour
 * picture keeps its colours. Files that are no map are refused with an exact reason, and 32-bit
 * values are refused beyond 24 bits. A file of bands serves as a series with names, labels and
 * side files taken from it. Expected pixels are built with classColor, so each test compares
 * colours rather than raw values.
 */
#include "common/gdal_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/map_series.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;
using testing_support::writeGeoTiff;

TEST(ClassColor, GivesEveryValueOfTwentyFourBitsItsOwnColour) {
    EXPECT_EQ(classColor(0), (ColorPixel{0, 0, 0}));
    EXPECT_EQ(classColor(27), (ColorPixel{27, 0, 0}));
    // The low byte comes first in ColorPixel: 0x123456 gives 0x56, then 0x34, then 0x12.
    EXPECT_EQ(classColor(0x123456), (ColorPixel{0x56, 0x34, 0x12}));
    // Int16 NoData -9999 keeps the low 24 bits of its two's complement.
    EXPECT_EQ(classColor(static_cast<std::uint32_t>(-9999)), (ColorPixel{0xF1, 0xD8, 0xFF}));
}

// A picture taller than one band, stored in tiles, comes out the same whole and in bands, with
// row 0 at the bottom.
TEST(GdalMap, ReadsTheSamePictureWholeAndInBandsBottomRowFirst) {
    // 700 rows are more than one band holds, so readBands must hand over several bands, as checked
    // below.
    constexpr std::int32_t kWidth = 300;
    constexpr std::int32_t kHeight = 700;
    std::vector<double> values(static_cast<std::size_t>(kWidth * kHeight));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The product modulo 4000 scatters values from 0 to 3999 over the picture, so a row or
        // column read out of place shows as a wrong colour.
        values[i] = static_cast<double>((i * 2654435761u) % 4000);
    }
    TemporaryDirectory folder;
    GeoTiffOptions options;
    options.type = "UInt16";
    // A tiled, compressed file makes the reads go through tile blocks rather than strips.
    options.creationOptions = {"TILED=YES", "COMPRESS=LZW"};
    writeGeoTiff(folder.file("map.tif"), kWidth, kHeight, {values}, options);

    auto map = GdalMap::open(folder.file("map.tif"), platform::RasterFormat::kTiff);
    ASSERT_TRUE(map) << map.reason();
    EXPECT_EQ(map->size(), (PictureSize{kWidth, kHeight}));
    RasterImage whole;
    ASSERT_TRUE(map->load(whole));
    // The top left value (first written) is the first pixel of the top row.
    EXPECT_EQ(whole.pixel(0, kHeight - 1), classColor(static_cast<std::uint32_t>(values[0])));
    // The last value written is the bottom right pixel, which is column kWidth - 1 of row 0.
    EXPECT_EQ(whole.pixel(kWidth - 1, 0), classColor(static_cast<std::uint32_t>(values.back())));

    RasterImage joined;
    // The image is sized whole up front, so each band can be copied in at the bottom row it
    // reports.
    joined.resize(kWidth, kHeight);
    std::int32_t bands = 0;
    std::int32_t nextBottom = 0;
    ASSERT_TRUE(map->readBands([&](const RasterImage& band, std::int32_t bottomRow) {
        // Bands must arrive bottom up and without gaps: each starts where the previous one ended.
        EXPECT_EQ(bottomRow, nextBottom);
        nextBottom += band.height();
        ++bands;
        for (std::int32_t row = 0; row < band.height(); ++row) {
            std::copy_n(band.row(row), kWidth, joined.row(bottomRow + row));
        }
    }));
    EXPECT_EQ(nextBottom, kHeight);
    EXPECT_GT(bands, 1);
    // Compares every pixel at once, treating row 0 onward as one run of kWidth * kHeight pixels.
    EXPECT_TRUE(std::equal(whole.row(0), whole.row(0) + kWidth * kHeight, joined.row(0)));
}

TEST(GdalMap, GivesAColourPictureItsOwnColours) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // PHOTOMETRIC=RGB marks the three bands as one colour picture, so open takes it as a picture
    // rather than refusing three bands.
    options.creationOptions = {"PHOTOMETRIC=RGB"};
    // Top row: red, green; bottom row: blue, white.
    writeGeoTiff(folder.file("rgb.tif"), 2, 2,
                 {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}, options);
    auto map = GdalMap::open(folder.file("rgb.tif"), platform::RasterFormat::kTiff);
    ASSERT_TRUE(map) << map.reason();
    RasterImage image;
    ASSERT_TRUE(map->load(image));
    // The top left pixel is red (255, 0, 0 across the bands) and comes out as {0, 0, 255}, so
    // ColorPixel lists blue first.
    EXPECT_EQ(image.pixel(0, 1), (ColorPixel{0, 0, 255}));
    EXPECT_EQ(image.pixel(1, 1), (ColorPixel{0, 255, 0}));
    // The bottom left pixel is the third value of each band, blue, which gives {255, 0, 0}.
    EXPECT_EQ(image.pixel(0, 0), (ColorPixel{255, 0, 0}));
    EXPECT_EQ(image.pixel(1, 0), (ColorPixel{255, 255, 255}));
}

TEST(GdalMap, RefusesWhatIsNoMapWithTheReason) {
    TemporaryDirectory folder;
    // Two bands without a photometric mark are no picture, so open must refuse the file.
    writeGeoTiff(folder.file("bands.tif"), 2, 1, {{1, 2}, {3, 4}});

    auto bands = GdalMap::open(folder.file("bands.tif"), platform::RasterFormat::kTiff);
    ASSERT_FALSE(bands);
    EXPECT_EQ(bands.reason(),
              "it has 2 bands and is no red-green-blue picture; a map here is one band of "
              "classes (give the file itself to read one map per band)");
    // Band 1 counted from 0 is the second band, {3, 4}, so pixel (1, 0) holds class 4.
    auto second = GdalMap::openBand(folder.file("bands.tif"), platform::RasterFormat::kTiff, 1);
    ASSERT_TRUE(second) << second.reason();
    RasterImage image;
    ASSERT_TRUE(second->load(image));
    EXPECT_EQ(image.pixel(1, 0), classColor(4));
    // A file of two bands has no band 2, so opening it fails.
    EXPECT_FALSE(GdalMap::openBand(folder.file("bands.tif"), platform::RasterFormat::kTiff, 2));
}

// A 32-bit value is a class when its colour (its low 24 bits) is its own: the message states
// the range that is read, and each end of it reads.
TEST(GdalMap, RefusesA32BitValueOutsideTheClassRangeItStates) {
    // Int32 values may run from -8388608 to 8388607 and UInt32 values from 0 to 16777215. The ends
    // of each range must load and the value just past an end must fail.
    TemporaryDirectory folder;
    const struct {
        const char* type;
        double inside;
        double outside;
        const char* reason;
    } cases[] = {
        {"Int32", 8388607, 8388608,
         "the value 8388608 lies outside -8,388,608 to 8,388,607, the classes an Int32 map may "
         "hold"},
        {"Int32", -8388608, -8388609,
         "the value -8388609 lies outside -8,388,608 to 8,388,607, the classes an Int32 map may "
         "hold"},
        {"UInt32", 16777215, 16777216,
         "the value 16777216 lies outside 0 to 16,777,215, the classes a UInt32 map may hold"},
    };
    for (const auto& c : cases) {
        GeoTiffOptions options;
        options.type = c.type;
        const std::string inside = folder.file("inside.tif");
        const std::string outside = folder.file("outside.tif");
        // Both names are reused by every case, so each case starts with no file of either name.
        std::filesystem::remove(inside);
        std::filesystem::remove(outside);
        writeGeoTiff(inside, 2, 1, {{0, c.inside}}, options);
        writeGeoTiff(outside, 2, 1, {{0, c.outside}}, options);
        RasterImage image;
        auto fits = GdalMap::open(inside, platform::RasterFormat::kTiff);
        ASSERT_TRUE(fits) << fits.reason();
        EXPECT_TRUE(fits->load(image)) << c.type << " " << c.inside;
        auto beyond = GdalMap::open(outside, platform::RasterFormat::kTiff);
        // Opening succeeds; the refusal comes only when the values are read.
        ASSERT_TRUE(beyond) << beyond.reason();
        const platform::Status read = beyond->load(image);
        ASSERT_FALSE(read) << c.type << " " << c.outside;
        EXPECT_EQ(read.reason(), c.reason);
        // The same image was filled by the load above, so this shows that a failed load empties
        // it.
        EXPECT_EQ(image.width(), 0);
    }
}

// GDAL writes three or four Byte bands as a red-green-blue picture unless told otherwise: given
// as a file of years, such a file is one picture, and the refusal says so and how to write it.
TEST(MapSeries, RefusesAFileOfBandsMarkedAsOnePictureAndSaysHowToWriteIt) {
    TemporaryDirectory folder;
    const struct {
        std::vector<std::vector<double>> bands;
        std::vector<std::string> creationOptions;
        std::string reason;
    } cases[] = {
        {{{1, 2}, {1, 3}, {2, 3}},
         {"PHOTOMETRIC=RGB"},
         "Its 3 Byte bands are marked as the red, green and blue of one picture"},
        {{{1, 2}, {1, 3}, {2, 3}, {3, 3}},
         {"PHOTOMETRIC=RGB", "ALPHA=YES"},
         "Its 4 Byte bands are marked as the red, green, blue and alpha of one picture"},
    };
    for (const auto& c : cases) {
        GeoTiffOptions options;
        options.creationOptions = c.creationOptions;
        // The name carries the band count, so the two cases do not share a file.
        const std::string path = folder.file(std::to_string(c.bands.size()) + "years.tif");
        writeGeoTiff(path, 2, 1, c.bands, options);
        // Given a file rather than a prefix, inFolder reads the file as one map per band, and the
        // RGB mark makes it refuse.
        auto series = MapSeries::inFolder(path);
        ASSERT_FALSE(series);
        EXPECT_NE(series.reason().find(c.reason + " (PHOTOMETRIC=RGB)"), std::string::npos)
            << series.reason();
        // The reason also tells how to write the bands as a file of maps instead.
        EXPECT_NE(series.reason().find("PHOTOMETRIC=MINISBLACK"), std::string::npos);
    }
}

// A band's description names its map on the console: a long one is cut, keeping the year at
// its end that labels the map.
TEST(MapSeries, CutsALongBandDescriptionAndKeepsItsYear) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // Each description is 5000 characters long and ends in the year.
    options.descriptions = {std::string(5000, 'c') + "_1985", std::string(5000, 'c') + "_1986"};
    writeGeoTiff(folder.file("years.tif"), 2, 1, {{1, 2}, {1, 3}}, options);
    auto series = MapSeries::inFolder(folder.file("years.tif"));
    ASSERT_TRUE(series) << series.reason();
    for (std::int32_t map = 0; map < 2; ++map) {
        // The console name is cut to at most 80 characters but keeps the start of the text, while
        // the label keeps the year.
        EXPECT_LE(series->mapName(map).size(), 80u);
        EXPECT_TRUE(series->mapName(map).starts_with("ccc"));
        EXPECT_EQ(series->mapLabel(map), map == 0 ? "1985" : "1986");
    }
}

// A series in one file told that a range of pairs reads only some of its maps decodes only
// their bands; a map outside them reads right all the same, before and after the others.
TEST(MapSeries, ReadsEveryMapOfAFileOfBandsWhenToldOfARange) {
    constexpr std::int32_t kWidth = 9;
    constexpr std::int32_t kHeight = 5;
    constexpr std::int32_t kMaps = 5;
    const auto bands = testing_support::patternedByteBands(kMaps, kWidth, kHeight);
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // Pixel-interleaved bands, one row per block, compressed: the shape that SharedRaster decodes
    // whole at the first read.
    options.creationOptions = {"INTERLEAVE=PIXEL", "BLOCKYSIZE=1", "COMPRESS=DEFLATE"};
    writeGeoTiff(folder.file("series.tif"), kWidth, kHeight, bands, options);
    auto series = MapSeries::inFolder(folder.file("series.tif"));
    ASSERT_TRUE(series) << series.reason();
    series->readOnlyMaps(1, 2);
    // Maps inside the range are read first, then maps outside it, then inside again, so a decoding
    // outside the range and the return to it are both checked.
    for (std::int32_t map : {1, 2, 0, 4, 2, 3}) {
        SCOPED_TRACE("map " + std::to_string(map));
        RasterImage image;
        ASSERT_TRUE(series->loadMap(map, image));
        ASSERT_EQ(image.width(), kWidth);
        ASSERT_EQ(image.height(), kHeight);
        const std::vector<double>& values = bands[static_cast<std::size_t>(map)];
        for (std::int32_t i = 0; i < kWidth * kHeight; ++i) {
            // Values are written top row first; the image's row 0 is the bottom one.
            EXPECT_EQ(image.pixel(i % kWidth, kHeight - 1 - i / kWidth),
                      classColor(static_cast<std::uint32_t>(values[static_cast<std::size_t>(i)])));
        }
    }
}

TEST(MapSeries, ReadsAFolderOfGeoTiffMaps) {
    TemporaryDirectory folder;
    // The prefix is "[map]" and the suffixes differ in case, so both files belong to one series.
    writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}});
    writeGeoTiff(folder.file("[map]2015.TIFF"), 2, 1, {{2, 2}});
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(series->mapNames(), (std::vector<std::string>{"[map]2001.tif", "[map]2015.TIFF"}));
    EXPECT_EQ(series->mapKind(),
              "files with the prefix \"[map]\" and the suffix \".tif\" or \".tiff\"");
    EXPECT_EQ(series->mapLabel(0), "2001");
    EXPECT_EQ(series->mapLabel(1), "2015");
    // A series of files keeps its data file in the folder under a fixed name.
    EXPECT_EQ(series->dataPath(), folder.file("SequenceMap.dat"));
    auto size = series->mapSize(1);
    ASSERT_TRUE(size) << size.reason();
    EXPECT_EQ(*size, (PictureSize{2, 1}));
    RasterImage image;
    ASSERT_TRUE(series->loadMap(0, image));
    EXPECT_EQ(image.pixel(1, 0), classColor(2));

    // BMP maps, where there are any, are the series, as they always were.
    testing_support::writeBmp(folder.file("[map]1990.bmp"), testing_support::mapFromText({"ab"}));
    auto bitmaps = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(bitmaps) << bitmaps.reason();
    // The BMP map alone makes the series and the GeoTIFFs are passed over.
    EXPECT_EQ(bitmaps->mapNames(), (std::vector<std::string>{"[map]1990.bmp"}));
}

TEST(MapSeries, ReadsOneMapPerBandOfAFileAndKeepsItsFilesBesideItUnderItsName) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    // The empty third description falls back to "band 3", counting bands from 1.
    options.descriptions = {"mapbiomas_cover_1985", "mapbiomas_cover_1986", ""};
    writeGeoTiff(folder.file("lorenco.tif"), 2, 1, {{1, 2}, {2, 2}, {3, 3}}, options);
    auto series = MapSeries::inFolder(folder.file("lorenco.tif"));
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(series->mapNames(),
              (std::vector<std::string>{"mapbiomas_cover_1985", "mapbiomas_cover_1986", "band 3"}));
    EXPECT_EQ(series->mapLabel(0), "1985");
    EXPECT_EQ(series->mapLabel(2), "band 3");
    EXPECT_EQ(series->mapPath(1), folder.file("lorenco.tif"));
    EXPECT_EQ(series->bandFile(), folder.file("lorenco.tif"));
    EXPECT_EQ(series->mapKind(), "bands");
    // A file of bands keeps its side files beside it, named after the file with the suffix
    // dropped.
    EXPECT_EQ(series->dataPath(), folder.file("lorenco.SequenceMap.dat"));
    EXPECT_EQ(series->staticElementPath(), folder.file("lorenco.StaticElement.bmp"));
    EXPECT_EQ(series->commentaryPath(), folder.file("lorenco.Commentary.txt"));
    EXPECT_EQ(series->annotationName(1), "");
    RasterImage image;
    ASSERT_TRUE(series->loadMap(2, image));
    EXPECT_EQ(image.pixel(0, 0), classColor(3));

    GeoTiffOptions floats;
    // Float32 bands are refused when the series is opened, and the message counts the band from 1.
    floats.type = "Float32";
    writeGeoTiff(folder.file("float.tif"), 2, 1, {{1, 2}, {2, 2}}, floats);
    auto refused = MapSeries::inFolder(folder.file("float.tif"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.reason(), "The maps in \"" + folder.file("float.tif") +
                                    "\" cannot be read!\n   Band 1: its values are Float32 "
                                    "numbers, not the integer classes of a map.");
}

}  // namespace
}  // namespace common
