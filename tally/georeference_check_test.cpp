/*
 * Tests checkSameGeoreference on three-map GeoTIFF series in which only the last map's transform
 * or EPSG code varies, comparing the exact refusal text. A second test runs tally as a program: it
 * passes an untouched series, then refuses it once the last map is rewritten into another
 * coordinate system, leaving the folder unchanged.
 */
#include "tally/georeference_check.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console_report.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace tally {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;

// Three maps; the last one lies as `last` says. The message names the first map that differs.
TEST(GeoreferenceCheck, RefusesTheFirstMapThatLiesElsewhere) {
    struct Case {
        std::string name;
        std::array<double, 6> transform;
        int epsg;
        std::string reason;  // empty: the series passes
    };
    // Supplies the transform and EPSG code of the first two maps. Cases that reuse one of them
    // vary only the other.
    const GeoTiffOptions base;
    // The rounded case differs from base by 1e-9 in the origin, well under a millionth of the
    // 30-unit pixel (3e-5). The one-pixel shift and the finer pixels exceed that tolerance. EPSG 0
    // writes a map without a coordinate system, which gives the "(it has none)" suffix.
    const Case cases[] = {
        {"same grid", base.transform, base.epsg, ""},
        {"same grid, rounded otherwise", {500000.000000001, 30, 0, 8000000, 0, -30}, base.epsg, ""},
        {"shifted by a pixel",
         {500030, 30, 0, 8000000, 0, -30},
         base.epsg,
         "Its geotransform is origin (500030.000000, 8000000.000000), pixel 30 x -30, rotation 0, "
         "0, the first map's origin (500000.000000, 8000000.000000), pixel 30 x -30, rotation 0, "
         "0."},
        {"finer pixels",
         {500000, 10, 0, 8000000, 0, -10},
         base.epsg,
         "Its geotransform is origin (500000.000000, 8000000.000000), pixel 10 x -10, rotation 0, "
         "0, the first map's origin (500000.000000, 8000000.000000), pixel 30 x -30, rotation 0, "
         "0."},
        {"another zone", base.transform, 32723,
         "Its coordinate system differs from the first map's."},
        {"no coordinate system", base.transform, 0,
         "Its coordinate system differs from the first map's (it has none)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory folder;
        testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}}, base);
        // The second map matches the first, so any refusal must name [map]2001.tif and
        // [map]2015.tif.
        testing_support::writeGeoTiff(folder.file("[map]2008.tif"), 2, 1, {{1, 1}}, base);
        GeoTiffOptions last;
        last.transform = c.transform;
        last.epsg = c.epsg;
        testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}}, last);
        // Loaded through the folder prefix, as tally loads it. A failure to load is a test error,
        // not a result of the check.
        auto series = common::MapSeries::inFolder(folder.prefix());
        ASSERT_TRUE(series) << series.reason();
        const platform::Status checked = checkSameGeoreference(*series);
        if (c.reason.empty()) {
            EXPECT_TRUE(checked) << checked.reason();
            continue;
        }
        ASSERT_FALSE(checked);
        // The reason sits under the fixed line after a line break and three spaces, capitalised
        // and ending in a full stop.
        EXPECT_EQ(
            checked.reason(),
            "Two maps \"[map]2001.tif\" & \"[map]2015.tif\" do not lie on the same grid!\n   " +
                c.reason);
    }
}

// tally stops on a mixed series with the message and status 1, and writes nothing.
TEST(GeoreferenceCheck, TallyStopsOnAMixedSeries) {
    TemporaryDirectory folder;
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}});
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}});
    // weaver writes the data file first, so the untouched series passes tally.
    const auto weaverRun = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path());
    ASSERT_EQ(weaverRun.exitStatus, common::kExitComplete) << weaverRun.output;
    const auto passed = testing_support::runProgram(TALLY_EXECUTABLE, folder.path());
    EXPECT_EQ(passed.exitStatus, common::kExitComplete) << passed.output;

    GeoTiffOptions elsewhere;
    elsewhere.epsg = 4326;
    // Only the EPSG code of the last map changes; its pixels and transform stay as before.
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}}, elsewhere);
    // Taken after the rewrite, so the final comparison shows only that the refused run wrote
    // nothing.
    const auto before = testing_support::folderContents(folder.path());
    const auto refused = testing_support::runProgram(TALLY_EXECUTABLE, folder.path());
    EXPECT_EQ(refused.exitStatus, common::kExitStopped);
    EXPECT_NE(refused.output.find("Two maps \"[map]2001.tif\" & \"[map]2015.tif\" do not lie on "
                                  "the same grid!\n   Its coordinate system differs"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(testing_support::folderContents(folder.path()), before);
}

}  // namespace
}  // namespace tally
