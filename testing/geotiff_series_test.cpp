// weaver grows a series read from GeoTIFF exactly as the same series converted to 24-bit BMP,
// each class value v painted as the colour (v >> 16, v >> 8, v): the same bytes, whether the
// maps are GeoTIFF files of any type and layout in a folder or the bands of one file. Runs on
// series the test writes and, when the shared data is present, on a window of a real
// land-cover series.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "common/gdal_map.h"
#include "common/legend_drawing.h"
#include "testing/film_reading.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

// A map of class values, top row first, as GDAL stores it.
struct ValueMap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<double> values;
};

// The BMP picture of `map`: rows bottom-up, each value its class colour.
TestMap asColours(const ValueMap& map) {
    TestMap colours;
    colours.width = map.width;
    colours.height = map.height;
    colours.pixels.resize(map.values.size());
    for (std::int32_t row = 0; row < map.height; ++row) {
        for (std::int32_t column = 0; column < map.width; ++column) {
            const double value = map.values[static_cast<std::size_t>(row * map.width + column)];
            colours.at(column, map.height - 1 - row) =
                common::classColor(static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
        }
    }
    return colours;
}

std::vector<std::uint8_t> weave(const fs::path& directory, const std::string& given,
                                const std::string& dataFile) {
    const testing_support::ProgramRun run =
        testing_support::runProgram(WEAVER_EXECUTABLE, directory, {given});
    EXPECT_EQ(run.exitStatus, common::kExitComplete) << run.output;
    return testing_support::readBytes((directory / dataFile).string());
}

std::vector<std::uint8_t> weaveAsBmp(const std::vector<ValueMap>& maps) {
    TemporaryDirectory folder;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        testing_support::writeBmp(folder.file("[map]" + std::to_string(2000 + i) + ".bmp"),
                                  asColours(maps[i]));
    }
    return weave(folder.path(), folder.path().string(), "SequenceMap.dat");
}

// Discs of classes that grow from map to map on a background, with a NoData ring, in values
// that need every byte of the type.
std::vector<ValueMap> drawnSeries(const std::vector<double>& classes) {
    std::vector<ValueMap> maps;
    for (std::int32_t step = 0; step < 3; ++step) {
        ValueMap map{61, 47, std::vector<double>(61 * 47, classes[0])};
        for (std::int32_t row = 0; row < map.height; ++row) {
            for (std::int32_t column = 0; column < map.width; ++column) {
                const std::int32_t d2a = (column - 15) * (column - 15) + (row - 12) * (row - 12);
                const std::int32_t d2b = (column - 45) * (column - 45) + (row - 30) * (row - 30);
                double& value = map.values[static_cast<std::size_t>(row * map.width + column)];
                if (d2a <= (4 + 5 * step) * (4 + 5 * step)) {
                    value = classes[1];
                } else if (d2b <= (3 + 6 * step) * (3 + 6 * step) && d2b > 4) {
                    value = classes[2];
                } else if (column == row + step * 3) {
                    value = classes[3];
                }
            }
        }
        maps.push_back(map);
    }
    return maps;
}

TEST(GeoTiffSeries, GrowsAsTheSameSeriesInBmp) {
    struct Case {
        std::string type;
        std::vector<double> classes;  // background, two patches, a line (NoData)
        std::vector<std::string> layout;
    };
    const Case cases[] = {
        {"Byte", {3, 15, 33, 27}, {"COMPRESS=DEFLATE"}},
        {"Byte", {0, 1, 2, 255}, {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16", "COMPRESS=LZW"}},
        {"UInt16", {300, 256, 1, 65535}, {"BIGTIFF=YES"}},
        {"Int16",
         {-1, 1, 2, -9999},
         {"TILED=YES", "COMPRESS=LZW", "BLOCKXSIZE=32", "BLOCKYSIZE=32"}},
        {"Int32", {-8388608, 70000, 8388607, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.classes[0]));
        const std::vector<ValueMap> maps = drawnSeries(c.classes);
        const std::vector<std::uint8_t> expected = weaveAsBmp(maps);
        ASSERT_GT(expected.size(), 4u);

        GeoTiffOptions options;
        options.type = c.type;
        options.creationOptions = c.layout;
        options.noData = c.classes[3];
        TemporaryDirectory folder;
        std::vector<std::vector<double>> bands;
        for (std::size_t i = 0; i < maps.size(); ++i) {
            testing_support::writeGeoTiff(folder.file("[map]" + std::to_string(2000 + i) + ".tif"),
                                          maps[i].width, maps[i].height, {maps[i].values}, options);
            bands.push_back(maps[i].values);
            options.descriptions.push_back("cover_" + std::to_string(2000 + i));
        }
        EXPECT_EQ(weave(folder.path(), folder.path().string(), "SequenceMap.dat"), expected);

        TemporaryDirectory single;
        testing_support::writeGeoTiff(single.file("series.tif"), maps[0].width, maps[0].height,
                                      bands, options);
        EXPECT_EQ(weave(single.path(), "series.tif", "series.SequenceMap.dat"), expected);
    }
}

// Two series stored as files side by side keep their parts apart: each file's parts are named
// after its data file (as the join's hint says), and joining one leaves the other's untouched.
TEST(GeoTiffSeries, ASeriesInOneFileIsOrderedInPartsNamedAfterIt) {
    const std::vector<ValueMap> maps = drawnSeries({3, 15, 33, 27});
    std::vector<std::vector<double>> bands;
    for (const ValueMap& map : maps) {
        bands.push_back(map.values);
    }
    TemporaryDirectory folder;
    for (const char* name : {"a.tif", "b.tif"}) {
        testing_support::writeGeoTiff(folder.file(name), maps[0].width, maps[0].height, bands,
                                      GeoTiffOptions{});
    }
    const testing_support::ProgramRun early =
        testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), {"--join", "a.tif"});
    EXPECT_NE(early.output.find("There are no part files \"a.SequenceMap.dat.part-K-L\""),
              std::string::npos)
        << early.output;
    for (const char* range : {"1-1", "2-2"}) {
        for (const char* file : {"a.tif", "b.tif"}) {
            const testing_support::ProgramRun run = testing_support::runProgram(
                WEAVER_EXECUTABLE, folder.path(), {"--pairs", range, file});
            EXPECT_EQ(run.exitStatus, common::kExitComplete) << run.output;
        }
    }
    EXPECT_TRUE(fs::exists(folder.path() / "a.SequenceMap.dat.part-0001-0001"));
    // A new time alone (a copy) does not make the parts stale: the bands' pixels are the same.
    fs::last_write_time(folder.file("a.tif"),
                        fs::last_write_time(folder.file("a.tif")) + std::chrono::hours(1));
    const testing_support::ProgramRun join =
        testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), {"--join", "a.tif"});
    EXPECT_EQ(join.exitStatus, common::kExitComplete) << join.output;

    EXPECT_EQ(testing_support::readBytes(folder.file("a.SequenceMap.dat")), weaveAsBmp(maps));
    EXPECT_FALSE(fs::exists(folder.path() / "a.SequenceMap.dat.part-0001-0001"));
    EXPECT_TRUE(fs::exists(folder.path() / "b.SequenceMap.dat.part-0001-0001"));
    EXPECT_TRUE(fs::exists(folder.path() / "b.SequenceMap.dat.part-0002-0002"));
}

TEST(GeoTiffSeries, ARedGreenBlueSeriesGrowsAsItsColours) {
    const std::vector<ValueMap> maps = drawnSeries({0x102030, 0x0000FF, 0xFF0000, 0x00FF00});
    TemporaryDirectory folder;
    GeoTiffOptions options;
    options.creationOptions = {"PHOTOMETRIC=RGB", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"};
    for (std::size_t i = 0; i < maps.size(); ++i) {
        std::vector<std::vector<double>> channels(3);
        for (double value : maps[i].values) {
            const auto v = static_cast<std::uint32_t>(value);
            channels[0].push_back((v >> 16) & 255);
            channels[1].push_back((v >> 8) & 255);
            channels[2].push_back(v & 255);
        }
        testing_support::writeGeoTiff(folder.file("[map]" + std::to_string(i) + ".tif"),
                                      maps[i].width, maps[i].height, channels, options);
    }
    EXPECT_EQ(weave(folder.path(), folder.path().string(), "SequenceMap.dat"), weaveAsBmp(maps));
}

// Four years of a real series, a window of it cut out with GDAL, against the same window
// converted to BMP from the values GDAL reads.
TEST(GeoTiffSeries, ARealSeriesGrowsAsItsBmpConversion) {
    const fs::path source = fs::path(MAPLOOM_SHARED_DIR) / "data/eprdados/lorenco_85a22.tif";
    if (!fs::exists(source)) {
        GTEST_SKIP() << "no shared data";
    }
    TemporaryDirectory folder;
    testing_support::cropGeoTiff(source.string(), folder.file("window.tif"), 1, 4, 400, 500, 320,
                                 240);
    std::vector<ValueMap> maps(4);
    for (int band = 1; band <= 4; ++band) {
        ValueMap& map = maps[static_cast<std::size_t>(band - 1)];
        map.values = testing_support::readGeoTiffBand(folder.file("window.tif"), band, map.width,
                                                      map.height);
    }
    const std::vector<std::uint8_t> expected = weaveAsBmp(maps);
    EXPECT_EQ(weave(folder.path(), "window.tif", "window.SequenceMap.dat"), expected);
    EXPECT_GT(expected.size(), 1000u);
}

// GDAL is loaded only for a series that holds a GeoTIFF: a program copied without its GDAL
// module still reads BMP series, says which file a GeoTIFF series needs and where it looked, and
// finds the module once it lies beside the program.
TEST(GeoTiffSeries, AProgramFindsItsGdalModuleBesideItOrNamesIt) {
    TemporaryDirectory program;
    const fs::path weaver = program.path() / "weaver";
    fs::copy_file(WEAVER_EXECUTABLE, weaver);

    const std::vector<ValueMap> maps = drawnSeries({3, 15, 33, 27});
    TemporaryDirectory bmp;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        testing_support::writeBmp(bmp.file("[map]" + std::to_string(i) + ".bmp"),
                                  asColours(maps[i]));
    }
    const auto bmpRun = testing_support::runProgram(weaver.string(), bmp.path(), {"."});
    EXPECT_EQ(bmpRun.exitStatus, common::kExitComplete) << bmpRun.output;

    TemporaryDirectory tiff;
    std::vector<std::vector<double>> bands;
    for (const ValueMap& map : maps) {
        bands.push_back(map.values);
    }
    testing_support::writeGeoTiff(tiff.file("series.tif"), maps[0].width, maps[0].height, bands);
    const auto missing = testing_support::runProgram(weaver.string(), tiff.path(), {"series.tif"});
    EXPECT_EQ(missing.exitStatus, common::kExitStopped);
    EXPECT_NE(missing.output.find("GeoTIFF maps need libmaploom_gdal.so, which was not found "
                                  "beside " +
                                  weaver.string()),
              std::string::npos)
        << missing.output;
    EXPECT_FALSE(fs::exists(tiff.path() / "series.SequenceMap.dat"));

    fs::copy_file(GDAL_MODULE_FILE, program.path() / "libmaploom_gdal.so");
    EXPECT_EQ(weave(tiff.path(), "series.tif", "series.SequenceMap.dat"), weaveAsBmp(maps));
    const auto found = testing_support::runProgram(weaver.string(), tiff.path(), {"series.tif"});
    EXPECT_EQ(found.exitStatus, common::kExitComplete) << found.output;
}

// reel draws a series of class values in its legend's colours (the classes stay the values:
// the two classes the legend paints alike still change into one another), NoData as the
// background and a class the legend lacks in the fixed palette; a legend that does not parse
// stops it before it writes anything.
TEST(GeoTiffSeries, ReelDrawsTheClassesInTheLegendsColours) {
    TemporaryDirectory folder;
    const ValueMap first{3, 1, {3, 24, 27}};
    const ValueMap second{3, 1, {30, 24, 27}};
    GeoTiffOptions options;
    options.noData = 27;
    testing_support::writeGeoTiff(folder.file("series.tif"), 3, 1, {first.values, second.values},
                                  options);
    const std::string legend = "Class_ID;Color\n24;#d4271e\n30;#d4271e\n";
    testing_support::writeBytes(folder.file("legend.csv"), {legend.begin(), legend.end()});
    ASSERT_GT(weave(folder.path(), "series.tif", "series.SequenceMap.dat").size(), 4u);

    const auto run = testing_support::runProgram(
        REEL_EXECUTABLE, folder.path(), {"frames/", "series.tif", "--frames-only", "--hold", "1"});
    ASSERT_EQ(run.exitStatus, common::kExitComplete) << run.output;
    EXPECT_NE(run.output.find("Classes drawn in the colours of the legend table"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The legend lists no colour for the classes 3 that the maps use"),
              std::string::npos)
        << run.output;
    auto frame = testing_support::readPng(folder.file("frames/frame00001.png"));
    ASSERT_TRUE(frame) << frame.reason();
    auto colourAt = [&](std::int32_t column) {
        const std::uint8_t* pixel = &frame->bytes[static_cast<std::size_t>(column) * 4];
        return common::ColorPixel{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(colourAt(0), common::fixedPaletteColour(0));
    EXPECT_EQ(colourAt(1), (common::ColorPixel{0x1e, 0x27, 0xd4}));
    EXPECT_EQ(colourAt(2), common::kBackgroundColour);

    const std::string broken = "Class_ID;Color\n24;#d4271\n";
    testing_support::writeBytes(folder.file("legend.csv"), {broken.begin(), broken.end()});
    const auto refused =
        testing_support::runProgram(REEL_EXECUTABLE, folder.path(), {"film.gif", "series.tif"});
    EXPECT_EQ(refused.exitStatus, common::kExitStopped);
    EXPECT_NE(refused.output.find("The legend \"legend.csv\" cannot be read!\n"
                                  "   Line 2: the colour \"#d4271\""),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(folder.path() / "film.gif"));
}

}  // namespace
