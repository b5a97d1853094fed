/*
 * Tests the NoData warnings on GeoTIFF series written to a temporary folder, and on a BMP series,
 * whose maps carry no NoData code at all.
 */
#include "common/nodata_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;

// Four maps whose NoData codes are `codes` (nothing: the map declares none).
std::vector<std::string> changesOf(const std::vector<std::optional<double>>& codes) {
    TemporaryDirectory folder;
    for (std::size_t map = 0; map < codes.size(); ++map) {
        GeoTiffOptions options;
        options.noData = codes[map];
        // Map i is written as [map]200i.tif, the name the expected warnings quote for it.
        testing_support::writeGeoTiff(folder.file("[map]200" + std::to_string(map) + ".tif"), 2, 1,
                                      {{1, codes[map].value_or(1)}}, options);
    }
    auto series = MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series) << series.reason();
    // A series that cannot be built is already reported by the EXPECT above; the empty list keeps
    // the caller's comparisons running.
    return series ? noDataChanges(*series) : std::vector<std::string>{};
}

TEST(NoDataCheck, WarnsOfEveryPairWhoseNoDataCodesDiffer) {
    EXPECT_EQ(changesOf({27, 27, 27, 27}), std::vector<std::string>{});
    // Codes 27, 255, 255, 27 differ between the first two maps and between the last two, so there
    // are two warnings; the middle pair matches and gives none.
    EXPECT_EQ(changesOf({27, 255, 255, 27}),
              (std::vector<std::string>{
                  "   WARNING: NoData is 27 in \"[map]2000.tif\" but 255 in \"[map]2001.tif\": "
                  "every NoData pixel counts as a change between them.",
                  "   WARNING: NoData is 255 in \"[map]2002.tif\" but 27 in \"[map]2003.tif\": "
                  "every NoData pixel counts as a change between them."}));
    // A map that declares no NoData has no code to compare.
    EXPECT_EQ(changesOf({27, std::nullopt, 255, 255}), std::vector<std::string>{});
}

TEST(NoDataCheck, BmpMapsHaveNoNoData) {
    TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText({"ab"}));
    testing_support::writeBmp(folder.file("[map]2.bmp"), testing_support::mapFromText({"bb"}));
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    // BMP maps carry no NoData code, so even maps of different content give no warning.
    EXPECT_TRUE(noDataChanges(*series).empty());
}

}  // namespace
}  // namespace common
