// reel orders.tif, read back through GDAL as a GIS reads it: one Int32 band a pair, named after
// the pair, each listed pixel's order value where the maps have that pixel (row 0 of the raster
// is the top row, while the data file counts rows from the bottom), NoData elsewhere, and the
// maps' georeference. The fixture's changes sit in opposite corners, so a flipped or mirrored
// raster shows at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "testing/geotiff_writing.h"
#include "testing/raster_facts.h"
#include "testing/test_series.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDirectory;
namespace test_series = testing_support::test_series;

constexpr double kNone = -1;
// What the fixture's "SequenceMap.dat" says, top row first: pair 0 switches the bottom-right
// pixel at order value 0 and column 1 of the top row at order value 1; pair 1 switches the
// bottom-left pixel at order value 0.
const std::vector<std::vector<double>> kExpectedBands = {
    {kNone, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 0},
    {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 0, kNone, kNone, kNone},
};

testing_support::ProgramRun reel(const TemporaryDirectory& folder,
                                 std::vector<std::string> arguments) {
    return testing_support::runProgram(REEL_EXECUTABLE, folder.path(), arguments);
}

std::vector<std::vector<double>> bandsOf(const std::string& path, int bandCount) {
    std::vector<std::vector<double>> bands;
    for (int band = 1; band <= bandCount; ++band) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bands.push_back(testing_support::readGeoTiffBand(path, band, width, height));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 3);
    }
    return bands;
}

// The fixture's maps as GeoTIFF class values named as a GIS names them, with its data file.
std::vector<std::string> writeGeoTiffSeries(const TemporaryDirectory& folder) {
    const std::vector<std::string> names = {"cover1990.tif", "cover2000.tif", "cover2010.tif"};
    for (std::size_t map = 0; map < names.size(); ++map) {
        std::vector<double> values;
        for (const std::string& row : test_series::kMapRows[map]) {
            for (char symbol : row) {
                values.push_back(symbol - 'a' + 1);
            }
        }
        testing_support::writeGeoTiff(folder.file(names[map]), 4, 3, {values});
    }
    testing_support::writeBytes(folder.file("cover1990..cover2010.SequenceMap.dat"),
                                testing_support::intBytes(test_series::kSequenceInts));
    return names;
}

TEST(OrderRaster, HoldsEachPairsOrderValuesWhereTheMapsHaveThePixels) {
    TemporaryDirectory tiff;
    std::vector<std::string> tiffWords = {"orders.tif"};
    for (const std::string& name : writeGeoTiffSeries(tiff)) {
        tiffWords.push_back(name);
    }
    TemporaryDirectory bmp;
    test_series::writeSeries(bmp);
    const testing_support::GeoTiffOptions written;  // the georeference writeGeoTiff gives
    const struct {
        const char* kind;
        const TemporaryDirectory& folder;
        std::vector<std::string> words;
        std::vector<std::string> descriptions;
        std::optional<std::array<double, 6>> transform;
        int epsg;
    } cases[] = {
        {"GeoTIFF", tiff, tiffWords, {"1990 -> 2000", "2000 -> 2010"}, written.transform, 32722},
        // BMP maps do not say where they lie: the raster says nothing either.
        {"BMP", bmp, {"orders.tif"}, {"1990 -> 2000", "2000 -> 2010"}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto run = reel(c.folder, c.words);
        ASSERT_EQ(run.exitStatus, common::kExitComplete) << run.output;
        const std::string path = c.folder.file("orders.tif");
        const testing_support::GeoTiffInfo info = testing_support::readGeoTiffInfo(path);
        EXPECT_EQ(info.type, "Int32");
        EXPECT_EQ(info.descriptions, c.descriptions);
        EXPECT_EQ(info.noData, std::vector<std::optional<double>>(2, kNone));
        EXPECT_EQ(info.transform, c.transform);
        EXPECT_EQ(info.epsg, c.epsg);
        EXPECT_EQ(bandsOf(path, info.bandCount), kExpectedBands);
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        EXPECT_FALSE(fs::exists(path + ".aux.xml"));
    }
}

// An order raster of an earlier run is replaced; any other file of that name (a user's raster,
// or a map when the output word was forgotten before a list of maps) and options that make
// films only are refused, and nothing is written.
TEST(OrderRaster, ReplacesOnlyAnOrderRasterItWroteBefore) {
    TemporaryDirectory folder;
    test_series::writeSeries(folder);
    const std::vector<std::string> maps = writeGeoTiffSeries(folder);
    // The series of the maps after the first, ordered, so that reel gets as far as its output.
    testing_support::writeBytes(folder.file("cover2000..cover2010.SequenceMap.dat"),
                                testing_support::intBytes({1, 1, 1, 0}));
    ASSERT_EQ(reel(folder, {"orders.tif"}).exitStatus, common::kExitComplete);
    const auto again = reel(folder, {"orders.tif"});
    EXPECT_EQ(again.exitStatus, common::kExitComplete) << again.output;

    testing_support::writeGeoTiff(folder.file("user.tif"), 4, 3, {std::vector<double>(12, 7)});
    testing_support::writeBytes(folder.file("notes.TIFF"), {'n', 'o', 't', 'e'});
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } refusals[] = {
        {{"user.tif"},
         "\"user.tif\" exists and is no order raster reel wrote: nothing was written"},
        {{"notes.TIFF"}, "\"notes.TIFF\" exists and is no order raster reel wrote"},
        {{"orders.tif", "--fps", "10"}, "the option \"--fps\" applies to films only"},
        {maps, "\"cover1990.tif\" exists and is no order raster reel wrote"},
    };
    const auto before = testing_support::folderContents(folder.path());
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.words.front());
        const auto refused = reel(folder, c.words);
        EXPECT_EQ(refused.exitStatus, common::kExitStopped);
        EXPECT_NE(refused.output.find(c.reason), std::string::npos) << refused.output;
        EXPECT_EQ(testing_support::folderContents(folder.path()), before);
    }
}

// A GIS reads one band without decoding the others, at a distance from overviews whose pixels
// are the band's own, and finds every band's statistics written, those of a pair without
// change too, so that none has to be computed and none fails. Sidecars of an earlier raster
// (statistics, overviews) go when the raster is replaced, as they would describe the old one.
TEST(OrderRaster, IsReadBandByBandWithOverviewsStatisticsAndNoStaleSidecars) {
    TemporaryDirectory folder;
    constexpr int kWide = 600;  // wider than two tiles: two overview levels
    std::vector<std::string> rows(2, std::string(kWide, 'a'));
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText(rows));
    rows[1][5] = 'b';  // the bottom row
    testing_support::writeBmp(folder.file("[map]2.bmp"), testing_support::mapFromText(rows));
    testing_support::writeBmp(folder.file("[map]3.bmp"), testing_support::mapFromText(rows));
    // Pair 0 switches pixel 5 at order value 0; pair 1 switches nothing.
    testing_support::writeBytes(folder.file("SequenceMap.dat"),
                                testing_support::intBytes({2, 1, 1, 5, 0}));
    const std::string path = folder.file("orders.tif");
    ASSERT_EQ(reel(folder, {"orders.tif"}).exitStatus, common::kExitComplete);
    for (const char* sidecar : {".aux.xml", ".ovr"}) {
        testing_support::writeBytes(path + sidecar, {'o', 'l', 'd'});
    }
    const auto again = reel(folder, {"orders.tif"});
    ASSERT_EQ(again.exitStatus, common::kExitComplete) << again.output;
    EXPECT_FALSE(fs::exists(path + ".aux.xml"));
    EXPECT_FALSE(fs::exists(path + ".ovr"));

    const testing_support::RasterFacts facts = testing_support::readRasterFacts(path);
    EXPECT_EQ(facts.interleave, "BAND");
    EXPECT_EQ(facts.overviewCount, 2);
    using Figures = std::array<double, 4>;
    EXPECT_EQ(facts.storedStatistics,
              (std::vector<std::optional<Figures>>{Figures{0, 0, 0, 0}, Figures{-1, -1, -1, 0}}));
    EXPECT_TRUE(facts.statisticsWithoutError);
    EXPECT_FALSE(fs::exists(path + ".aux.xml"));
}

}  // namespace
}  // namespace reel
