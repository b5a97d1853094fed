/*
 * Checks MapSeries against files made in a temporary folder: how "[map]" files and maps named one
 * by one are listed and ordered, where the series' own files lie, how annotations are paired, and
 * how a map's picture is read whole, in bands and by a range of rows. Most tests need only file
 * names and write empty files. The reading tests write real BMP and GeoTIFF content. Each test
 * makes its own folder, so no test sees another's files.
 */
#include "common/map_series.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::TemporaryDirectory;

// An empty file is enough where only names count: a series is listed and its formats chosen from
// the names, and a map is opened only when first used.
void touch(const TemporaryDirectory& folder, const std::string& name) {
    testing_support::writeBytes(folder.file(name), {});
}

// The annotation of each map in series order, with the empty text where a map has none, so one
// comparison checks the whole pairing.
std::vector<std::string> annotationsOfMaps(const MapSeries& series) {
    std::vector<std::string> names;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        names.push_back(series.annotationName(map));
    }
    return names;
}

// "[MAP]1990.BMP" comes before "[map]2000.bmp" in spite of its upper case, and "notes.txt",
// without the prefix, is no map.
TEST(MapSeries, ListsMapsInSeriesOrderAndNamesTheFilesBesideThem) {
    TemporaryDirectory folder;
    for (const char* name : {"[map]2000.bmp", "[MAP]1990.BMP", "notes.txt"}) {
        touch(folder, name);
    }
    // The folder with and without a trailing separator: folder() keeps the spelling given, but
    // every path built from it comes out the same.
    for (const std::string& given : {folder.path().string(), folder.prefix()}) {
        SCOPED_TRACE(given);
        auto series = MapSeries::inFolder(given);
        ASSERT_TRUE(series) << series.reason();
        EXPECT_EQ(series->folder(), given);
        EXPECT_EQ(series->mapNames(), (std::vector<std::string>{"[MAP]1990.BMP", "[map]2000.bmp"}));
        EXPECT_EQ(series->pairCount(), 1);
        EXPECT_EQ(series->mapPath(1), folder.file("[map]2000.bmp"));
        // The prefix and the ending are taken off whatever their case.
        EXPECT_EQ(series->mapLabel(0), "1990");
        EXPECT_EQ(series->dataPath(), folder.file("SequenceMap.dat"));
        EXPECT_EQ(series->staticElementPath(), folder.file("StaticElement.bmp"));
        EXPECT_EQ(series->commentaryPath(), folder.file("Commentary.txt"));
    }
}

// Needs a current directory that can be listed; the paths then carry no folder at all.
TEST(MapSeries, TheCurrentDirectoryIsTheEmptyFolder) {
    auto series = MapSeries::inFolder("");
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(series->dataPath(), "SequenceMap.dat");
    EXPECT_EQ(series->commentaryPath(), "Commentary.txt");
}

TEST(MapSeries, AFolderThatCannotBeListedSaysWhy) {
    auto series = MapSeries::inFolder("/nonexistent-maploom-folder");
    ASSERT_FALSE(series);
    // The reason ends with the system's own words for the failure to list the folder.
    EXPECT_EQ(series.reason(), "the folder cannot be read: No such file or directory");
}

// Traced: "A.bmp" after the prefix matches "[annotation]A.bmp" but not "[annotation]a.bmp";
// "1990.BMP" matches under "[Annotation]", whose prefix differs only in case; "2000.BMP" is not
// "2000.bmp", so map 2000 has none. Digits list before letters, so "A" and "x" come last.
TEST(MapSeries, PairsAnnotationsByTheExactTextAfterThePrefixes) {
    TemporaryDirectory folder;
    for (const char* name : {"[map]A.bmp", "[MAP]1990.BMP", "[map]2000.bmp", "[map]x.bmp"}) {
        touch(folder, name);
    }
    for (const char* name : {
             "[annotation]a.bmp",  // differs from "A.bmp" in case
             "[annotation]A.bmp",
             "[Annotation]1990.BMP",    // the prefix may differ in case, the rest may not
             "[annotation]2000.BMP",    // ".BMP" is not ".bmp"
             "[annotation]orphan.bmp",  // belongs to no map
         }) {
        touch(folder, name);
    }
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(series->mapNames(), (std::vector<std::string>{"[MAP]1990.BMP", "[map]2000.bmp",
                                                            "[map]A.bmp", "[map]x.bmp"}));
    EXPECT_EQ(annotationsOfMaps(*series),
              (std::vector<std::string>{"[Annotation]1990.BMP", "", "[annotation]A.bmp", ""}));
    EXPECT_EQ(series->annotationPath(0), folder.file("[Annotation]1990.BMP"));
    // A map with no annotation has the empty path, not the bare folder.
    EXPECT_EQ(series->annotationPath(1), "");
}

// Both annotations belong to "[map]1.bmp"; the listing puts "[ANNOTATION]1.bmp" first, so it is
// the one kept.
TEST(MapSeries, TheFirstAnnotationInListingOrderWins) {
    TemporaryDirectory folder;
    for (const char* name : {"[map]1.bmp", "[annotation]1.bmp", "[ANNOTATION]1.bmp"}) {
        touch(folder, name);
    }
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(annotationsOfMaps(*series), std::vector<std::string>{"[ANNOTATION]1.bmp"});
}

// Maps named one by one, in any order and any folders, are taken in the listing's order (by
// name without regard to case, then by the whole path), labelled by the year that ends their
// name, and their series' files lie beside the first, named after the first and the last.
TEST(MapSeries, TakesNamedMapsInListingOrderAndNamesItsFilesAfterTheEnds) {
    // The maps are given out of order and in two folders. The two "forest.tif" tie on the name, so
    // the whole path puts the top folder's first. "LANDCOVER2010.tif" falls between 2001 and 2015
    // however it is cased. The stem comes from "forest", first, and "landcover2015", last.
    TemporaryDirectory folder;
    std::filesystem::create_directories(folder.path() / "late");
    for (const char* name : {"landcover2015.tif", "LANDCOVER2010.tif", "forest.tif",
                             "late/forest.tif", "landcover2001.tif"}) {
        touch(folder, name);
    }
    const std::string late = folder.file("late/forest.tif");
    const std::string earlyForest = folder.file("forest.tif");
    const std::vector<std::string> given = {late, folder.file("landcover2015.tif"),
                                            folder.file("LANDCOVER2010.tif"), earlyForest,
                                            folder.file("landcover2001.tif")};
    auto series = MapSeries::at(SeriesPlace::ofMapFiles(given));
    ASSERT_TRUE(series) << series.reason();
    EXPECT_EQ(series->mapNames(),
              (std::vector<std::string>{"forest.tif", "forest.tif", "landcover2001.tif",
                                        "LANDCOVER2010.tif", "landcover2015.tif"}));
    EXPECT_EQ(series->mapPath(0), earlyForest);
    EXPECT_EQ(series->mapPath(1), late);
    std::vector<std::string> labels;
    for (std::int32_t map = 0; map < series->mapCount(); ++map) {
        labels.push_back(series->mapLabel(map));
    }
    // "forest" has no digits at its end, so its whole name before the ending is its label.
    EXPECT_EQ(labels, (std::vector<std::string>{"forest", "forest", "2001", "2010", "2015"}));
    EXPECT_EQ(series->folder(), folder.prefix());
    // Every file of the series lies in the first map's folder, not in "late".
    EXPECT_EQ(series->dataPath(), folder.file("forest..landcover2015.SequenceMap.dat"));
    EXPECT_EQ(series->partPath(1, 2),
              folder.file("forest..landcover2015.SequenceMap.dat.part-0001-0002"));
    EXPECT_EQ(series->commentaryPath(), folder.file("forest..landcover2015.Commentary.txt"));
    EXPECT_EQ(series->staticElementPath(), folder.file("forest..landcover2015.StaticElement.bmp"));
    EXPECT_EQ(annotationsOfMaps(*series), std::vector<std::string>(5, ""));
}

// A map 3 pixels wide and 2 high, its six pixels listed from the bottom row.
TEST(MapSeries, ReadsTheMapsPicturesAndSaysWhyOneCannotBeRead) {
    TemporaryDirectory folder;
    const testing_support::TestMap map{
        3, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}}};
    testing_support::writeBmp(folder.file("[map]1.bmp"), map);
    // Only a signature and no header, so this map cannot be read, though the series still lists
    // it.
    testing_support::writeBytes(folder.file("[map]2.bmp"), {'B', 'M'});
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();

    auto size = series->mapSize(0);
    ASSERT_TRUE(size) << size.reason();
    EXPECT_EQ(*size, (PictureSize{3, 2}));
    RasterImage image;
    ASSERT_TRUE(series->loadMap(0, image));
    // The last pixel listed, at column 2 of the top row.
    EXPECT_EQ(image.pixel(2, 1), (ColorPixel{16, 17, 18}));
    std::int32_t rowsSeen = 0;
    platform::Status banded = series->readMapBands(
        0, [](PictureSize) { return platform::Status{}; },
        [&](const RasterImage& band, std::int32_t) { rowsSeen += band.height(); });
    ASSERT_TRUE(banded) << banded.reason();
    // One or more bands together hand over both rows of the picture.
    EXPECT_EQ(rowsSeen, 2);

    EXPECT_FALSE(series->mapSize(1));
    EXPECT_FALSE(series->loadMap(1, image));
    // When `begin` refuses the size, no band is handed over and its reason comes back unchanged.
    platform::Status refused = series->readMapBands(
        0, [](PictureSize) { return platform::Status{platform::Failure{"too large"}}; },
        [&](const RasterImage&, std::int32_t) { ADD_FAILURE() << "no band after a refusal"; });
    EXPECT_EQ(refused.reason(), "too large");
}

// A window of a map too large to hold, or the row under the pointer, is read where the file keeps
// it: the rows handed over are those of the whole picture, each once, whichever way the file
// stores them, and a range outside the picture is refused.
TEST(MapSeries, HandsOverARangeOfRowsAsTheWholeMapHasThem) {
    constexpr std::int32_t kWidth = 401;  // rows of 1204 bytes: 54 fill the read buffer
    constexpr std::int32_t kHeight = 300;
    testing_support::TestMap map{kWidth, kHeight, {}};
    std::vector<double> values;
    // Each value, 0 to 6, changes every 9 columns and with each row, so a row taken from the wrong
    // place or a shifted column shows. Only the red channel is used.
    for (std::int32_t r = kHeight - 1; r >= 0; --r) {  // a GeoTIFF's values from the top row
        for (std::int32_t c = 0; c < kWidth; ++c) {
            const auto value = static_cast<std::uint8_t>((c / 9 + 5 * r) % 7);
            map.pixels.push_back({value, 0, 0});
            values.push_back(value);
        }
    }
    // TestMap rows run from the bottom, as a BMP file's do.
    std::vector<ColorPixel> fromBottom;
    // The rows were pushed from row 299 down to row 0; reversing the blocks makes row r from the
    // bottom hold the values made with r, which is where the GeoTIFF, written from its top row,
    // holds them too.
    for (std::int32_t r = 0; r < kHeight; ++r) {
        const auto top = map.pixels.begin() + std::ptrdiff_t{kHeight - 1 - r} * kWidth;
        fromBottom.insert(fromBottom.end(), top, top + kWidth);
    }
    map.pixels = fromBottom;
    struct Layout {
        const char* what;
        const char* name;
        testing_support::BmpOptions options;
    };
    // One picture in four layouts: rows stored from the bottom or the top, in runs of 8-bit
    // indices, or in tiles.
    const Layout layouts[] = {
        {"24 bits with row padding", "[map]1.bmp", {}},
        {"24 bits from the top", "[map]1.bmp", {.topDown = true}},
        {"8-bit runs",
         "[map]1.bmp",
         {.bitCount = 8, .storage = testing_support::BmpStorage::kRunLength}},
        {"a tiled GeoTIFF", "[map]1.tif", {}},
    };
    struct Range {
        std::int32_t bottomRow;
        std::int32_t rowCount;
    };
    // The bottom row, the top row, 150 rows from row 37 (more than one buffer of 54 rows and more
    // than two tiles of 64), the whole map, and no rows at all, which must succeed and hand
    // nothing over.
    const Range ranges[] = {{0, 1}, {kHeight - 1, 1}, {37, 150}, {0, kHeight}, {120, 0}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TemporaryDirectory folder;
        if (std::string(layout.name).ends_with(".tif")) {
            testing_support::GeoTiffOptions options;
            // 401 by 300 is not a whole number of 64-pixel tiles, so the right and top edges lie
            // in partial tiles.
            options.creationOptions = {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64"};
            testing_support::writeGeoTiff(folder.file(layout.name), kWidth, kHeight, {values},
                                          options);
        } else {
            testing_support::writeBmp(folder.file(layout.name), map, layout.options);
        }
        auto series = MapSeries::inFolder(folder.prefix());
        ASSERT_TRUE(series) << series.reason();
        RasterImage whole;
        ASSERT_TRUE(series->loadMap(0, whole));
        for (const Range& range : ranges) {
            SCOPED_TRACE("rows from " + std::to_string(range.bottomRow));
            std::vector<int> timesSeen(kHeight, 0);
            platform::Status read = series->readMapRows(
                0, range.bottomRow, range.rowCount, [](PictureSize) { return platform::Status{}; },
                [&](const RasterImage& band, std::int32_t bottomRow) {
                    for (std::int32_t r = 0; r < band.height(); ++r) {
                        ++timesSeen[static_cast<std::size_t>(bottomRow + r)];
                        EXPECT_TRUE(
                            std::equal(band.row(r), band.row(r) + kWidth, whole.row(bottomRow + r)))
                            << "row " << bottomRow + r;
                    }
                });
            ASSERT_TRUE(read) << read.reason();
            // Each row inside the range is seen exactly once, and no row outside it.
            for (std::int32_t r = 0; r < kHeight; ++r) {
                const bool inside = r >= range.bottomRow && r < range.bottomRow + range.rowCount;
                EXPECT_EQ(timesSeen[static_cast<std::size_t>(r)], inside ? 1 : 0) << "row " << r;
            }
        }
        // One range starts below row 0; the other, from row 296, would end at row 301, past the
        // top. Both are refused before any band is handed over.
        for (const Range outside : {Range{-1, 5}, Range{kHeight - 4, 5}}) {
            platform::Status refused = series->readMapRows(
                0, outside.bottomRow, outside.rowCount,
                [](PictureSize) { return platform::Status{}; },
                [](const RasterImage&, std::int32_t) { ADD_FAILURE() << "a band outside"; });
            EXPECT_FALSE(refused);
            EXPECT_NE(refused.reason().find("not all inside its 300 rows"), std::string::npos)
                << refused.reason();
        }
    }
}

}  // namespace
}  // namespace common
