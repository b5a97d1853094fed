/*
 * Writes small GeoTIFF series into temporary folders and checks that checkSameGrid accepts maps on
 * one grid and returns their common size. When a map differs, the refusal must name the first map
 * that differs and say how. Each grid case writes three 2 x 1 maps and varies only the last, so
 * every refusal pairs the first map with the third. coordinateSystemName must return the quoted
 * name of a WKT text's root node.
 */
#include "common/grid_check.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;

// Three maps; the last one lies as `last` says. The message names the first map that differs,
// both places and both coordinate systems by name.
TEST(GridCheck, RefusesTheFirstMapThatLiesElsewhere) {
    // One series to try: the third map's geotransform and EPSG code, and the text expected after
    // the fixed first line of the refusal.
    struct Case {
        std::string name;
        std::array<double, 6> transform;
        int epsg;
        std::string reason;  // empty: the series passes
    };
    const GeoTiffOptions base;
    // The rounded case differs by 1e-9 in the origin's x and still passes. In the "no
    // geotransform" case the EPSG code is also 0, yet the message speaks only of the geotransform,
    // so the place is checked before the coordinate system.
    const Case cases[] = {
        {"same grid", base.transform, base.epsg, ""},
        {"same grid, rounded otherwise", {500000.000000001, 30, 0, 8000000, 0, -30}, base.epsg, ""},
        {"moved by 10 m",
         {500010, 30, 0, 8000000, 0, -30},
         base.epsg,
         "Its origin (500010, 8000000), pixels 30 x -30; the first map's origin (500000, 8000000), "
         "pixels 30 x -30."},
        {"finer pixels",
         {500000, 10, 0, 8000000, 0, -10},
         base.epsg,
         "Its origin (500000, 8000000), pixels 10 x -10; the first map's origin (500000, 8000000), "
         "pixels 30 x -30."},
        {"no geotransform", testing_support::kNoTransform, 0,
         "It has no geotransform; the first map's origin (500000, 8000000), pixels 30 x -30."},
        {"another zone", base.transform, 32723,
         "Its coordinate system is \"WGS 84 / UTM zone 23S\", the first map's \"WGS 84 / UTM zone "
         "22S\"."},
        {"no coordinate system", base.transform, 0,
         "Its coordinate system is none, the first map's \"WGS 84 / UTM zone 22S\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory folder;
        // The first two maps share the base options, so the middle map never differs and the
        // message must name the first and the third.
        testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}}, base);
        testing_support::writeGeoTiff(folder.file("[map]2008.tif"), 2, 1, {{1, 1}}, base);
        GeoTiffOptions last;
        last.transform = c.transform;
        last.epsg = c.epsg;
        testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}}, last);
        auto series = MapSeries::inFolder(folder.prefix());
        ASSERT_TRUE(series) << series.reason();
        const auto checked = checkSameGrid(*series);
        if (c.reason.empty()) {
            ASSERT_TRUE(checked) << checked.reason();
            EXPECT_EQ(*checked, (PictureSize{2, 1}));
            continue;
        }
        ASSERT_FALSE(checked);
        EXPECT_EQ(
            checked.reason(),
            "Two maps \"[map]2001.tif\" & \"[map]2015.tif\" do not lie on the same grid!\n   " +
                c.reason);
    }
}

// Sizes come first and are named both; a map that differs in size and place is blamed for its
// size.
TEST(GridCheck, NamesBothSizesWhenTheSizesDiffer) {
    TemporaryDirectory folder;
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}});
    GeoTiffOptions elsewhere;
    elsewhere.epsg = 4326;
    // The second map differs both in width (3 against 2) and in coordinate system (EPSG 4326), yet
    // only the sizes are named, so the size is checked first.
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 3, 1, {{2, 2, 2}}, elsewhere);
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    const auto checked = checkSameGrid(*series);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.reason(),
              "Two maps \"[map]2001.tif\" & \"[map]2015.tif\" have different sizes!\n   Its size "
              "is 3 x 1 pixels, the first map's 2 x 1 pixels.");
}

TEST(GridCheck, CoordinateSystemNameIsTheRootNodesName) {
    EXPECT_EQ(coordinateSystemName("PROJCS[\"WGS 84 / UTM zone 22S\",GEOGCS[\"WGS 84\"]]"),
              "WGS 84 / UTM zone 22S");
    EXPECT_EQ(coordinateSystemName("PROJCRS[\"SIRGAS 2000 / UTM zone 22S\",BASEGEOGCRS[]]"),
              "SIRGAS 2000 / UTM zone 22S");
    // A doubled quote inside the name stands for one quote; an unterminated name gives an empty
    // result, as does empty text.
    EXPECT_EQ(coordinateSystemName("LOCAL_CS[\"a \"\"quoted\"\" name\"]"), "a \"quoted\" name");
    EXPECT_EQ(coordinateSystemName("LOCAL_CS[\"cut"), "");
    EXPECT_EQ(coordinateSystemName(""), "");
}

}  // namespace
}  // namespace common
