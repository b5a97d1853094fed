#include "common/map_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/map_series.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::TemporaryDirectory;

// Which format a file's name says, in any letter case, by its ending alone.
TEST(MapFormats, KnowAMapsFormatByTheEndingOfItsName) {
    const struct {
        const char* name;
        const char* format;  // nullptr: none
        std::size_t ending;
    } cases[] = {
        {"[map]1990.bmp", "BMP", 4},
        {"folder.tif/[MAP]1990.BMP", "BMP", 4},
        {"landcover2001.tif", "GeoTIFF", 4},
        {"landcover2001.TIFF", "GeoTIFF", 5},
        {"brazil.vrt", "VRT mosaic", 4},
        {"mosaic.Vrt", "VRT mosaic", 4},
        {"landcover2001.tif.aux.xml", nullptr, 0},
        {"tile.img", nullptr, 0},
        {"picture.png", nullptr, 0},
        {"bmp", nullptr, 0},
        {"[map]1990.bmp.bak", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MapFormat* format = mapFormatOf(c.name);
        if (c.format == nullptr) {
            EXPECT_EQ(format, nullptr) << format->name;
            continue;
        }
        ASSERT_NE(format, nullptr);
        EXPECT_STREQ(format->name, c.format);
        EXPECT_EQ(format->endingLength(c.name), c.ending);
    }
}

// A ".tif" only ever opens as a TIFF and a ".vrt" only as a VRT; a BMP never reaches GDAL. The
// map report's words for a folder's maps stay those its readers know.
TEST(MapFormats, SayWhichDriverOpensThemAndHowTheReportNamesThem) {
    EXPECT_EQ(mapFormatOf("a.bmp")->gdalFormat, std::nullopt);
    EXPECT_EQ(mapFormatOf("a.tif")->gdalFormat, platform::RasterFormat::kTiff);
    EXPECT_EQ(mapFormatOf("a.tiff")->gdalFormat, platform::RasterFormat::kTiff);
    EXPECT_EQ(mapFormatOf("a.vrt")->gdalFormat, platform::RasterFormat::kVrt);
    EXPECT_EQ(mapFormatOf("a.bmp")->folderKind(),
              "files with the prefix \"[map]\" and the suffix \".bmp\"");
    EXPECT_EQ(mapFormatOf("a.tif")->folderKind(),
              "files with the prefix \"[map]\" and the suffix \".tif\" or \".tiff\"");
    EXPECT_STREQ(mapFormatOf("a.bmp")->checkingLine, "Checking bmp maps...");
    EXPECT_STREQ(mapFormatOf("a.tif")->checkingLine, "Checking maps...");
}

// A folder's maps are its BMP maps when it has any, else its GeoTIFF maps; a mosaic is read
// only when it is named, never taken from a listing (it would repeat its tiles).
TEST(MapFormats, GiveAFoldersMapsBmpFirstAndAMosaicOnlyWhenNamed) {
    TemporaryDirectory folder;
    const auto map = testing_support::mapFromText({"ab"});
    testing_support::writeGeoTiff(folder.file("[map]1.tif"), 2, 1, {{1, 2}});
    testing_support::writeGeoTiff(folder.file("[map]2.tiff"), 2, 1, {{2, 2}});
    const std::string vrt =
        "<VRTDataset rasterXSize=\"2\" rasterYSize=\"1\"><VRTRasterBand dataType=\"Byte\" "
        "band=\"1\"><SimpleSource><SourceFilename relativeToVRT=\"1\">[map]1.tif</SourceFilename>"
        "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
    testing_support::writeBytes(folder.file("[map]0.vrt"), {vrt.begin(), vrt.end()});

    auto tiffs = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(tiffs) << tiffs.reason();
    EXPECT_EQ(tiffs->mapNames(), (std::vector<std::string>{"[map]1.tif", "[map]2.tiff"}));
    EXPECT_STREQ(tiffs->mapFormat(1)->name, "GeoTIFF");

    testing_support::writeBmp(folder.file("[map]1.bmp"), map);
    testing_support::writeBmp(folder.file("[map]2.bmp"), map);
    auto bitmaps = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(bitmaps) << bitmaps.reason();
    EXPECT_EQ(bitmaps->mapNames(), (std::vector<std::string>{"[map]1.bmp", "[map]2.bmp"}));
    EXPECT_STREQ(bitmaps->mapFormat(0)->name, "BMP");

    auto named = MapSeries::at(
        SeriesPlace::ofMapFiles({folder.file("[map]0.vrt"), folder.file("[map]2.tiff")}));
    ASSERT_TRUE(named) << named.reason();
    EXPECT_STREQ(named->mapFormat(0)->name, "VRT mosaic");
    EXPECT_STREQ(named->mapFormat(1)->name, "GeoTIFF");
    RasterImage image;
    ASSERT_TRUE(named->loadMap(0, image));
    EXPECT_EQ(image.pixel(1, 0), classColor(2));

    TemporaryDirectory mosaicOnly;
    testing_support::writeBytes(mosaicOnly.file("[map]0.vrt"), {vrt.begin(), vrt.end()});
    auto none = MapSeries::inFolder(mosaicOnly.prefix());
    ASSERT_TRUE(none) << none.reason();
    EXPECT_EQ(none->mapCount(), 0);
    EXPECT_EQ(none->mapKind(), "files with the prefix \"[map]\" and the suffix \".bmp\"");
}

}  // namespace
}  // namespace common
