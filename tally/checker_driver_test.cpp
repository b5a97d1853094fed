/*
 * Tests tally's whole check, mostly inside this process. Each test fills a fresh
 * TemporaryDirectory with maps, overlays and a data file. It then runs runChecker with standard
 * output captured and compares the exit status and the report text. withoutTimes turns each cost
 * line into "<cost>" so that reports compare exactly, and the report helpers build the expected
 * headings, folder names and stopped tails. The TallyProgram tests instead start the weaver and
 * tally executables as separate processes: weaver writes the data that tally reads, and the tests
 * check exit codes, messages and that no file changes.
 */
#include "tally/checker_driver.h"

#include <gtest/gtest.h>

#include "common/console_report.h"
#include "common/grid_check.h"
#include "common/sequence_file.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace tally {
namespace {

using testing_support::BmpOptions;
using testing_support::intBytes;
using testing_support::mapFromText;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;
using testing_support::writeBmp;

// Paths of the built programs, given to the test as macros by the build. Only the TallyProgram
// tests start them.
const std::string kWeaver = WEAVER_EXECUTABLE;
const std::string kTally = TALLY_EXECUTABLE;

// exitStatus stays -1 only if it is never assigned. runInFolder always sets both fields.
struct CheckerRun {
    int exitStatus = -1;
    std::string output;
};

// Cost lines carry times that differ from run to run; each becomes "<cost>". Their own form
// is the console report's concern.
std::string withoutTimes(std::string output) {
    // The lead includes the line's three leading spaces, so everything up to and including "ms"
    // becomes "<cost>". For example, "   - OK - Cost time: 12ms" gives "<cost>". After a
    // replacement, `at` points at "<cost>", which does not start with the lead, so the next search
    // moves on. A lead with no "ms" after it loses only the lead itself.
    const std::string lead = "   - OK - Cost time: ";
    for (auto at = output.find(lead); at != std::string::npos; at = output.find(lead, at)) {
        const auto end = output.find("ms", at);
        output.replace(at, end == std::string::npos ? lead.size() : end + 2 - at, "<cost>");
    }
    return output;
}

// The capture must start before the run and be read after it, or the report goes to the terminal
// and the comparison sees nothing.
CheckerRun runInFolder(const TemporaryDirectory& folder) {
    ::testing::internal::CaptureStdout();
    int status = runChecker(common::SeriesPlace(folder.prefix()));
    return {status, withoutTimes(::testing::internal::GetCapturedStdout())};
}

// Writes the integers as bytes under the fixed data file name. writeThreeMaps calls this, so a
// test that wants another file, or none, has to remove or rewrite it.
void writeData(const TemporaryDirectory& folder, const std::vector<std::int32_t>& data) {
    testing_support::writeBytes(folder.file(common::kSequenceFileName), intBytes(data));
}

// The map report names the folder the checker was given.
std::string mapsIn(const TemporaryDirectory& folder) {
    // Uses the folder's full path, not the prefix the checker is given.
    return "in the folder \"" + folder.path().string() + "\"";
}

// The expected map heading for writeThreeMaps: count, prefix, suffix and folder, then the names
// one per line in number order, then a blank line.
std::string threeMapReport(const TemporaryDirectory& folder) {
    return "   There are 3 files with the prefix \"[map]\" and the suffix \".bmp\" " +
           mapsIn(folder) + ".\n[map]1.bmp\n[map]2.bmp\n[map]3.bmp\n\n";
}

// The tail of a stopped run as these tests expect it: the messages, three line breaks and the
// banner, with no cost line and no "Releasing memory".
std::string stoppedWith(const std::string& messages) {
    return messages + "\n\n\n" + common::aboutBanner() + "\n";
}

// Three maps of width 3: pair 0 changes pixel 0, pair 1 nothing.
void writeThreeMaps(const TemporaryDirectory& folder, const BmpOptions& options = {}) {
    // The maps differ only where "bca" becomes "cca", at the first letter of the last text row.
    // The sequence messages below count that row as row 0 from the bottom, so pair 0's one change
    // is column 0, row 0.
    writeBmp(folder.file("[map]1.bmp"), mapFromText({"abc", "bca"}), options);
    writeBmp(folder.file("[map]2.bmp"), mapFromText({"abc", "cca"}), options);
    writeBmp(folder.file("[map]3.bmp"), mapFromText({"abc", "cca"}), options);
    writeData(folder, {2, 2, 0, 1, 0, 0});
}

TEST(Checker, ReportsEveryPhaseOfACompleteRunInOrder) {
    TemporaryDirectory folder;
    writeThreeMaps(folder);
    // Must complete with no warning: three readable maps of one size and data that fits them.
    const CheckerRun run = runInFolder(folder);
    EXPECT_EQ(run.exitStatus, common::kExitComplete);
    // Compares the whole report, so any change in a phase's wording or order fails here.
    EXPECT_EQ(run.output, threeMapReport(folder) +
                              "Checking bmp maps...\n<cost>\n"
                              "Checking sequence map(s)...\n<cost>\n"
                              "Checking bmp annotations...\n<cost>\n"
                              "   There are 0 valid annotation file(s) with the prefix "
                              "\"[annotation]\" and the suffix \".bmp\" " +
                              mapsIn(folder) + ".\n\n" + "Releasing memory\n<cost>\n\n" +
                              common::aboutBanner() + "\n");
}

TEST(Checker, ListsTheValidAnnotationsInMapOrder) {
    TemporaryDirectory folder;
    writeThreeMaps(folder);
    const auto picture = mapFromText({"zzz", "zzz"});
    writeBmp(folder.file("[annotation]3.bmp"), picture);
    writeBmp(folder.file("[ANNOTATION]1.bmp"), picture);
    writeBmp(folder.file("[annotation]2.bmp"), mapFromText({"zz", "zz"}));
    testing_support::writeBytes(folder.file("StaticElement.bmp"), {'B', 'M'});
    // [annotation]3 is written before [ANNOTATION]1, yet the listing puts 1 first, and the
    // upper-case name counts under the "[annotation]" prefix. The 2 x 2 picture does not match the
    // 3 x 2 maps, and the two-byte StaticElement.bmp ends inside its headers.
    const CheckerRun run = runInFolder(folder);
    // Two overlays left out are two warnings, and a warning ends the run with the stop status.
    EXPECT_EQ(run.exitStatus, common::kExitStopped);
    // The two that lens leaves out are named with the folder they were found in, and why.
    EXPECT_NE(run.output.find("Checking bmp annotations...\nThe annotation \"" +
                              folder.file("[annotation]2.bmp") +
                              "\" is left out: it is 2 x 2 pixels, but the maps are 3 x 2.\n"
                              "The static element \"" +
                              folder.file("StaticElement.bmp") +
                              "\" is left out: it cannot be read (the file ends inside its "
                              "headers).\n<cost>\n   There are 2 valid "
                              "annotation file(s) with the prefix \"[annotation]\" and the suffix "
                              "\".bmp\" " +
                              mapsIn(folder) +
                              ".\n[ANNOTATION]1.bmp\n"
                              "[annotation]3.bmp\n\nReleasing memory\n"),
              std::string::npos)
        << run.output;
}

// The maps as other programs write them, which weaver's own reader refuses.
TEST(Checker, AcceptsEveryBitmapTheLoaderReads) {
    // Top-down rows, 8-bit pixels and 32-bit pixels. Each layout gets a fresh folder and must
    // complete with no warning.
    const BmpOptions layouts[] = {{.topDown = true}, {.bitCount = 8}, {.bitCount = 32}};
    for (const auto& layout : layouts) {
        TemporaryDirectory folder;
        writeThreeMaps(folder, layout);
        const CheckerRun run = runInFolder(folder);
        EXPECT_EQ(run.exitStatus, common::kExitComplete) << run.output;
    }
}

TEST(Checker, FewerThanTwoMapsEndWithTheWarning) {
    // Zero and one map give the same text: the warning alone, with no phase heading and no cost
    // line.
    for (int mapCount : {0, 1}) {
        TemporaryDirectory folder;
        if (mapCount == 1) {
            writeBmp(folder.file("[map]1.bmp"), mapFromText({"ab"}));
        }
        const CheckerRun run = runInFolder(folder);
        EXPECT_EQ(run.exitStatus, common::kExitStopped);
        EXPECT_EQ(run.output,
                  "   WARNING: Less than two files with the prefix \"[map]\" and the suffix "
                  "\".bmp\" " +
                      mapsIn(folder) + "!!\n\n\n\n" + common::aboutBanner() + "\n");
    }
}

TEST(Checker, MapCheckComparesEveryMapWithTheFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, TestMap>> maps;
        std::string brokenMap;
        std::string message;
    };
    const auto small = mapFromText({"ab"});
    // Builds `height` rows of `width` letters 'a', so sized(100, 80) is 100 x 80 pixels.
    auto sized = [](std::size_t width, std::size_t height) {
        return mapFromText(std::vector<std::string>(height, std::string(width, 'a')));
    };
    // Where brokenMap is set, a five-byte file starts like a BMP but ends inside its headers. The
    // narrower third map is compared with the first, not with its equal neighbour. The turned map
    // has the first map's 8000 pixels and still fails, so width and height are compared, not the
    // pixel count.
    const Case cases[] = {
        {"first map unreadable",
         {{"[map]2.bmp", small}},
         "[map]1.bmp",
         "Source Map \"[map]1.bmp\" Error!\n   The file ends inside its headers."},
        {"later map unreadable",
         {{"[map]1.bmp", small}, {"[map]2.bmp", small}},
         "[map]3.bmp",
         "Source Map \"[map]3.bmp\" Error!\n   The file ends inside its headers."},
        {"third map narrower",
         {{"[map]1.bmp", sized(100, 80)},
          {"[map]2.bmp", sized(100, 80)},
          {"[map]3.bmp", sized(90, 80)}},
         "",
         "Two maps \"[map]1.bmp\" & \"[map]3.bmp\" have different sizes!\n   Its size is 90 x 80 "
         "pixels, the first map's 100 x 80 pixels."},
        {"same pixel count, turned",
         {{"[map]1.bmp", sized(100, 80)}, {"[map]2.bmp", sized(80, 100)}},
         "",
         "Two maps \"[map]1.bmp\" & \"[map]2.bmp\" have different sizes!\n   Its size is 80 x 100 "
         "pixels, the first map's 100 x 80 pixels."},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        for (const auto& [name, map] : c.maps) {
            writeBmp(folder.file(name), map);
        }
        // An empty brokenMap means every map reads and only their sizes differ.
        if (!c.brokenMap.empty()) {
            testing_support::writeBytes(folder.file(c.brokenMap), {'B', 'M', 1, 2, 3});
        }
        const CheckerRun run = runInFolder(folder);
        EXPECT_EQ(run.exitStatus, common::kExitStopped) << c.what;
        // The message must follow the phase heading directly: a failed map check prints no cost
        // line.
        EXPECT_TRUE(run.output.ends_with("Checking bmp maps...\n" + stoppedWith(c.message)))
            << c.what << "\n"
            << run.output;
    }
}

TEST(Checker, SequenceDataFaultsStopTheRun) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> data;  // empty: no file
        std::string messages;
    };
    // Every sequence fault ends with this line after its own detail.
    const std::string verdict = "\nSequence map data \"SequenceMap.dat\" Error!";
    // In the listed-unchanged case, column 1 of the last text rows is 'c' in both [map]1 and
    // [map]2. The cut-short case blames the second pair, [map]2 & [map]3, after the first pair's
    // record has been read whole.
    const Case cases[] = {
        {"no file",
         {},
         "Sequence Data Error0!\n"
         "   The file is missing, cannot be read or is shorter than its header." +
             verdict},
        {"an unchanged pixel listed",
         {2, 2, 0, 2, 0, 1, 0},
         "Sequence Data Error4!\n"
         "   In the pair \"[map]1.bmp\" & \"[map]2.bmp\": pixel (column 1, row 0 from the bottom) "
         "is listed with order value 1 but does not change." +
             verdict},
        {"cut short in record 1",
         {2, 2, 0, 1, 0},
         "Sequence Data Error1!\n"
         "   In the pair \"[map]2.bmp\" & \"[map]3.bmp\": the file ends inside the order count." +
             verdict},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        writeThreeMaps(folder);
        // writeThreeMaps wrote valid data, so it is removed first. An empty vector therefore means
        // no file, and a present but empty file is never tried.
        std::remove(folder.file(common::kSequenceFileName).c_str());
        if (!c.data.empty()) {
            writeData(folder, c.data);
        }
        const CheckerRun run = runInFolder(folder);
        EXPECT_EQ(run.exitStatus, common::kExitStopped) << c.what;
        // The expected tail starts with the map phase's cost line, because these maps always pass.
        EXPECT_TRUE(
            run.output.ends_with("<cost>\nChecking sequence map(s)...\n" + stoppedWith(c.messages)))
            << c.what << "\n"
            << run.output;
    }
}

// A series that grows one class into another, so every change touches its new class.
void writeGrowingSeries(const TemporaryDirectory& folder) {
    // clang-format off
    const std::vector<std::string> year2000 = {
        "aaaaaaaa",
        "aaaaaaaa",
        "aaaaaaab",
        "aaaaaabb",
        "cccaabbb",
        "ccaaabbb",
    };
    // Each map is 8 x 6. From one year to the next, every pixel that changes was 'a' in the
    // earlier map and becomes 'b' or 'c'.
    const std::vector<std::string> year2005 = {
        "aaaaaaaa",
        "aaaaaabb",
        "aaaaabbb",
        "aaaabbbb",
        "cccabbbb",
        "cccaabbb",
    };
    const std::vector<std::string> year2010 = {
        "aaaaabbb",
        "aaaabbbb",
        "ccaabbbb",
        "cccbbbbb",
        "ccccbbbb",
        "cccaabbb",
    };
    // clang-format on
    writeBmp(folder.file("[map]2000.bmp"), mapFromText(year2000));
    writeBmp(folder.file("[map]2005.bmp"), mapFromText(year2005));
    writeBmp(folder.file("[map]2010.bmp"), mapFromText(year2010));
}

TEST(TallyProgram, PassesWhatWeaverWroteAndEndsWithoutWaiting) {
    TemporaryDirectory folder;
    writeGrowingSeries(folder);
    // weaver must succeed first, because its data file is what tally checks.
    const auto weaverRun = testing_support::runProgram(kWeaver, folder.path());
    ASSERT_EQ(weaverRun.exitStatus, 0) << weaverRun.output;
    // Read before tally runs; the bytes must be identical afterwards.
    const auto before = testing_support::readBytes(folder.file(common::kSequenceFileName));

    const auto run = testing_support::runProgram(kTally, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The sequence phase must end with a cost line directly before the annotation phase, that is,
    // it passed.
    EXPECT_NE(withoutTimes(run.output)
                  .find("Checking sequence map(s)...\n<cost>\nChecking bmp annotations..."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(testing_support::readBytes(folder.file(common::kSequenceFileName)), before);
}

// Both programs work in the folder they are given, wherever they are started, and write nothing
// where they are started.
TEST(TallyProgram, WeaverAndTallyWorkInTheFolderTheyAreGiven) {
    TemporaryDirectory series;
    writeGrowingSeries(series);
    TemporaryDirectory elsewhere;
    // Both programs start in the empty `elsewhere` with the series folder as their argument.
    // `elsewhere` must still be empty at the end.
    const auto weaverRun = testing_support::runProgram(kWeaver, elsewhere.path(), {series.path()});
    ASSERT_EQ(weaverRun.exitStatus, 0) << weaverRun.output;
    const auto run = testing_support::runProgram(kTally, elsewhere.path(), {series.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("There are 3 files"), std::string::npos) << run.output;
    EXPECT_TRUE(testing_support::folderContents(elsewhere.path()).empty());

    // A name that is no folder under `elsewhere` is refused before any check, with status 1 and
    // this one line only.
    const auto refused = testing_support::runProgram(kTally, elsewhere.path(), {"absent"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.output, "tally: cannot work in \"absent\": there is no such folder\n");
}

TEST(TallyProgram, ExitStatusIsOneAfterAWarningOrAFailedCheck) {
    TemporaryDirectory folder;
    // An empty folder has fewer than two maps, so the warning alone gives status 1.
    EXPECT_EQ(testing_support::runProgram(kTally, folder.path()).exitStatus, 1);
    writeGrowingSeries(folder);
    // The last text rows of 2000 and 2005, "ccaaabbb" and "cccaabbb", differ only at index 2. That
    // is the change the expected message names as column 2, row 0 from the bottom.
    writeData(folder, {2, 0, 0});
    const auto run = testing_support::runProgram(kTally, folder.path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.output.find("Sequence Data Error4!\n   In the pair \"[map]2000.bmp\" & "
                              "\"[map]2005.bmp\": pixel (column 2, row 0 from the bottom) changes "
                              "but is not listed.\nSequence map data"),
              std::string::npos)
        << run.output;
}

// A GeoTIFF map cut short after its headers opens, and only reading its pixels finds the fault:
// the map check reads every map whole and blames it by name, with GDAL's reason, before it looks
// for the data file (missing here). A GeoTIFF series is "maps", not "bmp maps".
TEST(Checker, MapCheckReadsEveryPixelOfEveryMap) {
    TemporaryDirectory folder;
    const auto bands = testing_support::patternedByteBands(1, 64, 64);
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 64, 64, bands);
    testing_support::writeGeoTiff(folder.file("[map]2008.tif"), 64, 64, bands);
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 64, 64, bands);
    auto bytes = testing_support::readBytes(folder.file("[map]2008.tif"));
    // Only the middle map is cut, so the blame must fall on [map]2008.tif and not on the first
    // map.
    bytes.resize(bytes.size() / 2);
    testing_support::writeBytes(folder.file("[map]2008.tif"), bytes);
    const CheckerRun run = runInFolder(folder);
    EXPECT_EQ(run.exitStatus, common::kExitStopped);
    const std::string blamed = "Checking maps...\nSource Map \"[map]2008.tif\" Error!\n   ";
    const std::size_t at = run.output.find(blamed);
    ASSERT_NE(at, std::string::npos) << run.output;
    // GDAL's reason follows (without the path again), then the stop; the data file is never
    // mentioned.
    EXPECT_NE(run.output.find("failed", at + blamed.size()), std::string::npos) << run.output;
    // No data file was written, yet "Sequence" must not appear: the map fault stops the run before
    // the data phase.
    EXPECT_EQ(run.output.find("Sequence"), std::string::npos) << run.output;
}

// A series in one file has no annotations, and says so rather than looking for them "in the
// file"; its map check is of maps, not bmp maps.
TEST(Checker, ASeriesInOneFileHasNoAnnotations) {
    TemporaryDirectory folder;
    // One 2 x 1 file with two bands, {1, 2} then {2, 2}. Its data file is named after the file
    // rather than by the fixed name.
    testing_support::writeGeoTiff(folder.file("series.tif"), 2, 1, {{1, 2}, {2, 2}});
    testing_support::writeBytes(folder.file("series.SequenceMap.dat"), intBytes({1, 2, 0, 1, 0}));
    ::testing::internal::CaptureStdout();
    // The place is the raster file itself, not a folder prefix.
    const int status = runChecker(common::SeriesPlace(folder.file("series.tif")));
    const std::string output = withoutTimes(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(status, common::kExitComplete) << output;
    EXPECT_NE(output.find("\n\nChecking maps...\n<cost>\nChecking sequence map(s)...\n<cost>\n"
                          "Checking bmp annotations...\n<cost>\n   A series in one file has no "
                          "annotations.\n\nReleasing memory\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("annotation file(s)"), std::string::npos) << output;
}

// NoData codes that differ between two maps are a warning: the check goes on and passes, and
// the exit status says a warning was given.
TEST(Checker, WarnsOfNoDataThatChangesCodeAndEndsWithTheStopStatus) {
    TemporaryDirectory folder;
    testing_support::GeoTiffOptions first;
    first.noData = 27;
    testing_support::GeoTiffOptions second;
    second.noData = 255;
    // Pixel 0 holds each map's own NoData code, and pixel 1 is 1 in both maps.
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{27, 1}}, first);
    testing_support::writeGeoTiff(folder.file("[map]2002.tif"), 2, 1, {{255, 1}}, second);
    writeData(folder, {1, 1, 1, 0});
    const CheckerRun run = runInFolder(folder);
    EXPECT_EQ(run.exitStatus, common::kExitStopped) << run.output;
    // The warning comes before the map phase, and both phases still end with a cost line.
    EXPECT_NE(run.output.find("   WARNING: NoData is 27 in \"[map]2001.tif\" but 255 in "
                              "\"[map]2002.tif\": every NoData pixel counts as a change between "
                              "them.\n\nChecking maps...\n<cost>\nChecking sequence map(s)...\n"
                              "<cost>\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Releasing memory"), std::string::npos) << run.output;
}

// tally stops on maps that lie on another grid, naming both coordinate systems, and writes
// nothing.
TEST(TallyProgram, StopsOnMapsOnAnotherGrid) {
    TemporaryDirectory folder;
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}});
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}});
    // weaver writes the data first, so the unchanged series passes. After that, only the
    // coordinate system of [map]2015.tif changes; its pixels and transform stay the same.
    const auto weaverRun = testing_support::runProgram(kWeaver, folder.path());
    ASSERT_EQ(weaverRun.exitStatus, common::kExitComplete) << weaverRun.output;
    const auto passed = testing_support::runProgram(kTally, folder.path());
    EXPECT_EQ(passed.exitStatus, common::kExitComplete) << passed.output;

    testing_support::GeoTiffOptions elsewhere;
    elsewhere.epsg = 4326;
    testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}}, elsewhere);
    // Taken after the rewrite, so the comparison covers only what the refused run could write.
    const auto before = testing_support::folderContents(folder.path());
    const auto refused = testing_support::runProgram(kTally, folder.path());
    EXPECT_EQ(refused.exitStatus, common::kExitStopped);
    EXPECT_NE(refused.output.find("Two maps \"[map]2001.tif\" & \"[map]2015.tif\" do not lie on "
                                  "the same grid!\n   Its coordinate system is \"WGS 84\", the "
                                  "first map's \"WGS 84 / UTM zone 22S\"."),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(testing_support::folderContents(folder.path()), before);
}

}  // namespace
}  // namespace tally
