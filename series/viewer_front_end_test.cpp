#include "series/viewer_front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/console_report.h"
#include "testing/geotiff_writing.h"
#include "testing/test_series.h"

namespace series {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;

struct FrontEndRun {
    int status = -1;
    bool shown = false;  // the program's own part was reached
    std::string output;
};

// The front end as lens and reel run it, with a program part that shows nothing.
FrontEndRun runFrontEnd(const TemporaryDirectory& folder) {
    FrontEndRun run;
    ::testing::internal::CaptureStdout();
    run.status = runViewerFrontEnd(common::SeriesPlace(folder.prefix()),
                                   [&run](SeriesData&) -> platform::Status {
                                       run.shown = true;
                                       return {};
                                   });
    run.output = ::testing::internal::GetCapturedStdout();
    return run;
}

// Two 2 x 1 GeoTIFF maps in which pixel 0 changes, and the data that says so.
void writeTwoMaps(const TemporaryDirectory& folder, const GeoTiffOptions& first,
                  const GeoTiffOptions& second, double firstValue = 1, double secondValue = 2) {
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{firstValue, 5}}, first);
    testing_support::writeGeoTiff(folder.file("[map]2002.tif"), 2, 1, {{secondValue, 5}}, second);
    testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                testing_support::intBytes({1, 1, 1, 0}));
}

// Maps on another grid are refused as the checker refuses them, before anything is shown.
TEST(ViewerFrontEnd, RefusesMapsOnAnotherGridWithTheCheckersMessage) {
    TemporaryDirectory folder;
    GeoTiffOptions moved;
    moved.transform = {500010, 30, 0, 8000000, 0, -30};
    writeTwoMaps(folder, {}, moved);
    const FrontEndRun run = runFrontEnd(folder);
    EXPECT_EQ(run.status, common::kExitStopped);
    EXPECT_FALSE(run.shown);
    EXPECT_NE(run.output.find("Two maps \"[map]2001.tif\" & \"[map]2002.tif\" do not lie on the "
                              "same grid!\n   Its origin (500010, 8000000), pixels 30 x -30; the "
                              "first map's origin (500000, 8000000), pixels 30 x -30.\n"),
              std::string::npos)
        << run.output;
}

// NoData that changes code is a warning under the map report; the series is shown all the same.
TEST(ViewerFrontEnd, WarnsOfNoDataThatChangesCodeAndShowsTheSeries) {
    TemporaryDirectory folder;
    GeoTiffOptions first;
    first.noData = 27;
    GeoTiffOptions second;
    second.noData = 255;
    writeTwoMaps(folder, first, second, 27, 255);
    const FrontEndRun run = runFrontEnd(folder);
    EXPECT_EQ(run.status, common::kExitComplete) << run.output;
    EXPECT_TRUE(run.shown);
    EXPECT_NE(run.output.find("[map]2002.tif\n\n   WARNING: NoData is 27 in \"[map]2001.tif\" but "
                              "255 in \"[map]2002.tif\": every NoData pixel counts as a change "
                              "between them.\n\nReading maps and related files...\n"),
              std::string::npos)
        << run.output;
}

// A commentary that is there but cannot be read is left out with the reason.
TEST(ViewerFrontEnd, SaysWhyACommentaryIsLeftOut) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    std::filesystem::create_directory(folder.file("Commentary.txt"));
    const FrontEndRun run = runFrontEnd(folder);
    EXPECT_TRUE(run.shown);
    EXPECT_NE(run.output.find("No StaticElement file!\nThe commentary \"" +
                              folder.file("Commentary.txt") +
                              "\" is left out: it cannot be read (not a regular file).\n"),
              std::string::npos)
        << run.output;
}

// A colour tag that is no colour is read as the commentary's rules read it, and said.
TEST(ViewerFrontEnd, SaysWhichColourAnOddColourTagGives) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    const std::string text = "[1]<RGB(255,0,0)   >town\n[2]<RGB(zz,1,300)   >forest\n";
    testing_support::writeBytes(folder.file("Commentary.txt"), {text.begin(), text.end()});
    const FrontEndRun run = runFrontEnd(folder);
    EXPECT_TRUE(run.shown);
    EXPECT_NE(run.output.find("A Commentary file has been detected.\n   Line 2 of the commentary "
                              "has the colour tag \"<RGB(zz,1,300)\", which is not three numbers "
                              "from 0 to 255: it is drawn as (0, 1, 44).\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Line 1 of"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace series
