/*
 * Runs the built weaver program on temporary folders of BMP or GeoTIFF maps and checks its exit
 * status, console output and the bytes of "SequenceMap.dat". Each test writes maps with the
 * testing helpers, calls runProgram on the folder with any options, and compares the data file
 * with intBytes of the expected integers. Traced against these tests, that file reads as the
 * record count, then for each pair its order count, the pixel count of each order value and the
 * pixel indices. Failing runs must exit with 1, leave an earlier data file unchanged and leave no
 * temporary file beside it.
 */
#include "weaver/generator_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/sequence_file.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace weaver {
namespace {

using testing_support::intBytes;
using testing_support::mapFromText;
using testing_support::readBytes;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;
using testing_support::writeBmp;

// Path of the program under test, set by the build through the WEAVER_EXECUTABLE macro.
const std::string kWeaver = WEAVER_EXECUTABLE;
// Printed before anything else when the folder holds fewer than two maps, so tests match it as a
// prefix of the output.
const char* const kFewerThanTwo =
    "   WARNING: Less than two files with the prefix \"[map]\" and the suffix \".bmp\" in the "
    "current path!!\n\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string dataFile(const TemporaryDirectory& folder) {
    return folder.file(common::kSequenceFileName);
}

// The temporary path FileReplacement uses beside the data file; if it still exists after a run, a
// write was left unfinished.
bool temporaryFileLeft(const TemporaryDirectory& folder) {
    return std::filesystem::exists(platform::FileReplacement::temporaryPathFor(dataFile(folder)));
}

// Width 3: only (column 0, row 0) and (column 2, row 1) change, both at order value 1.
TEST(Weaver, WritesTheWholeFileForTwoMaps) {
    TemporaryDirectory folder;
    writeBmp(folder.file("[map]1.bmp"), mapFromText({"bba", "abb"}));
    writeBmp(folder.file("[map]2.bmp"), mapFromText({"bbb", "bbb"}));
    auto run = runProgram(kWeaver, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // Rows count from the bottom, so the bottom row "abb" gives index 0 and the top-right a gives
    // 2 + 3 * 1 = 5: one record, order count 2, sizes 0 and 2, indices 0 and 5.
    EXPECT_EQ(readBytes(dataFile(folder)), intBytes({1, 2, 0, 2, 0, 5}));
    // Only a prefix is matched because the cost time in milliseconds differs from run to run.
    EXPECT_TRUE(run.output.starts_with(
        "   There are 2 files with the prefix \"[map]\" and the suffix \".bmp\" in the current "
        "path.\n[map]1.bmp\n[map]2.bmp\n\n"
        "Generating the sequence map between \"[map]1.bmp\" and \"[map]2.bmp\" ...\n"
        "   - OK - Cost time: "))
        << run.output;
    // After the timing, the success message must be followed directly by the banner.
    EXPECT_TRUE(contains(run.output,
                         "ms\n\nThe sequence map has been stored in the file "
                         "\"SequenceMap.dat\"!\n\n   maploom"))
        << run.output;
    EXPECT_FALSE(temporaryFileLeft(folder));
}

// The upper-case name "[MAP]2.BMP" is still taken as a map and as the second of the series. The
// first pair is identical, giving order count 0; in the second the right pixel turns to a, seeded
// by its left neighbour, so record two is order count 2, sizes 0 and 1, index 1.
TEST(Weaver, ThreeMapsGiveTwoRecordsAndThePluralMessage) {
    TemporaryDirectory folder;
    writeBmp(folder.file("[map]1.bmp"), mapFromText({"ab"}));
    writeBmp(folder.file("[MAP]2.BMP"), mapFromText({"ab"}));
    writeBmp(folder.file("[map]3.bmp"), mapFromText({"aa"}));
    auto run = runProgram(kWeaver, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(readBytes(dataFile(folder)), intBytes({2, 0, 2, 0, 1, 1}));
    EXPECT_TRUE(contains(run.output, "The sequence maps have been stored")) << run.output;
}

TEST(Weaver, FewerThanTwoMapsLeaveAnEarlierFileAlone) {
    // Zero maps and one map both stop with exit 1 and the warning, and the earlier data file
    // holding 7 must survive.
    for (int mapCount : {0, 1}) {
        TemporaryDirectory folder;
        testing_support::writeBytes(dataFile(folder), intBytes({7}));
        if (mapCount == 1) {
            writeBmp(folder.file("[map]1.bmp"), mapFromText({"ab"}));
        }
        auto run = runProgram(kWeaver, folder.path());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(run.output.starts_with(kFewerThanTwo)) << run.output;
        EXPECT_EQ(readBytes(dataFile(folder)), intBytes({7}));
    }
}

TEST(Weaver, StopsOnAMapErrorWithoutTouchingTheEarlierFile) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, testing_support::TestMap>> maps;
        std::vector<std::string> brokenMaps;
        std::string message;
    };
    // wide is 100 x 80 and tall 80 x 100: the same 8000 pixels in another shape, which must still
    // be refused.
    const auto small = mapFromText({"ab"});
    const auto wide = mapFromText(std::vector<std::string>(80, std::string(100, 'a')));
    const auto tall = mapFromText(std::vector<std::string>(100, std::string(80, 'a')));
    const Case cases[] = {
        {"source cannot be loaded",
         {{"[map]2.bmp", small}},
         {"[map]1.bmp"},
         "Source Map \"[map]1.bmp\" Error!\n   The file ends inside its headers.\n\n"},
        {"target of the second pair cannot be loaded",
         {{"[map]1.bmp", small}, {"[map]2.bmp", small}},
         {"[map]3.bmp"},
         "Target Map \"[map]3.bmp\" Error!\n   The file ends inside its headers.\n\n"},
        {"target of the second pair cut short inside its pixels",
         {{"[map]1.bmp", small}, {"[map]2.bmp", small}},
         {"[map]3.bmp:cut"},
         "Target Map \"[map]3.bmp\" Error!\n   The run-length data ends before the picture "
         "does.\n\n"},
        {"same pixel count, other shape",
         {{"[map]1.bmp", wide}, {"[map]2.bmp", tall}},
         {},
         "Source Map \"[map]1.bmp\" and Target Map \"[map]2.bmp\" have different sizes!\n\n"},
        // With several threads the pairs after the broken map are ordered at the same time as
        // the pairs before it; the first fault in series order is the one reported.
        {"a map in the middle cannot be loaded",
         {{"[map]1.bmp", small},
          {"[map]2.bmp", small},
          {"[map]3.bmp", small},
          {"[map]5.bmp", small},
          {"[map]6.bmp", small}},
         {"[map]4.bmp"},
         "Generating the sequence map between \"[map]3.bmp\" and \"[map]4.bmp\" ...\n"
         "Target Map \"[map]4.bmp\" Error!\n   The file ends inside its headers.\n\n"},
    };
    for (const auto& c : cases) {
        // Each case runs on one thread and on three and must report the same fault.
        for (const char* threads : {"1", "3"}) {
            TemporaryDirectory folder;
            // An earlier data file of one record with order count 0, which no failing run may
            // change.
            testing_support::writeBytes(dataFile(folder), intBytes({1, 0}));
            for (const auto& [name, map] : c.maps) {
                writeBmp(folder.file(name), map);
            }
            for (const auto& broken : c.brokenMaps) {
                // "name:cut": the map run-length compressed, its headers whole and its runs cut
                // short, which only decoding finds.
                const std::string name = broken.substr(0, broken.find(':'));
                const testing_support::BmpOptions runs{
                    .bitCount = 8, .storage = testing_support::BmpStorage::kRunLength};
                // A cut map starts as a valid 8-bit run-length BMP of small; any other broken map
                // is five bytes beginning with "BM", short of the headers.
                auto bytes = broken.ends_with(":cut")
                                 ? testing_support::bmpBytes(small, runs)
                                 : std::vector<std::uint8_t>{'B', 'M', 1, 2, 3};
                // Only the cut map loses its last 4 bytes; the others keep all five.
                bytes.resize(bytes.size() - (broken.ends_with(":cut") ? 4 : 0));
                testing_support::writeBytes(folder.file(name), bytes);
            }
            auto run = runProgram(kWeaver, folder.path(), {"--threads", threads});
            SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
            EXPECT_EQ(run.exitStatus, 1);
            // The message must be immediately followed by the banner, so nothing else is printed
            // after the stop.
            EXPECT_TRUE(contains(run.output, c.message + "   maploom")) << run.output;
            EXPECT_EQ(readBytes(dataFile(folder)), intBytes({1, 0}));
            EXPECT_FALSE(temporaryFileLeft(folder));
        }
    }
}

// The first run must clear the stale temporary file holding 1, 2, 3 and replace the four-integer
// data file, and the second replaces its own output. Both maps are identical, so the file is one
// record of order count 0.
TEST(Weaver, RunningTwiceReplacesTheFileAndAStaleTemporaryFile) {
    TemporaryDirectory folder;
    writeBmp(folder.file("[map]1.bmp"), mapFromText({"ab"}));
    writeBmp(folder.file("[map]2.bmp"), mapFromText({"ab"}));
    testing_support::writeBytes(dataFile(folder), intBytes({5, 5, 5, 5}));
    testing_support::writeBytes(platform::FileReplacement::temporaryPathFor(dataFile(folder)),
                                {1, 2, 3});
    EXPECT_EQ(runProgram(kWeaver, folder.path()).exitStatus, 0);
    EXPECT_EQ(runProgram(kWeaver, folder.path()).exitStatus, 0);
    EXPECT_EQ(readBytes(dataFile(folder)), intBytes({1, 0}));
    EXPECT_FALSE(temporaryFileLeft(folder));
}

// A folder in the way stands for any file that cannot be created or replaced (even as root).
TEST(Weaver, FileThatCannotBeWrittenIsReported) {
    struct Case {
        std::string blockedName;
        std::string message;
    };
    const Case cases[] = {
        {"SequenceMap.dat.tmp",
         "The file \"SequenceMap.dat\" cannot be created in the current path!\n"
         "   The file \"SequenceMap.dat.tmp\" left by an earlier run is in the way and cannot be "
         "removed (Is a directory); remove it and run again."},
        {"SequenceMap.dat", "The file \"SequenceMap.dat\" cannot be written!\n   Is a directory."},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        writeBmp(folder.file("[map]1.bmp"), mapFromText({"ab"}));
        writeBmp(folder.file("[map]2.bmp"), mapFromText({"ab"}));
        // A directory at the temporary path cannot be removed, and one at the data file's path
        // cannot be replaced by the new file.
        std::filesystem::create_directory(folder.file(c.blockedName));
        auto run = runProgram(kWeaver, folder.path());
        EXPECT_EQ(run.exitStatus, 1) << c.blockedName;
        EXPECT_TRUE(contains(run.output, c.message + "\n\n   maploom")) << run.output;
        // The run must not remove the directory in its way.
        EXPECT_TRUE(std::filesystem::is_directory(folder.file(c.blockedName)));
        // When the data file's own path is blocked, the temporary file was written and must be
        // cleaned up; in the other case the temporary path is the directory itself, so it is not
        // checked.
        EXPECT_FALSE(c.blockedName == "SequenceMap.dat" && temporaryFileLeft(folder));
    }
}

// Maps on another grid are refused from their headers before anything is written, with the
// checker's message: the map, both origins or both coordinate systems by name.
TEST(Weaver, RefusesMapsOnAnotherGridBeforeWritingAnything) {
    struct Case {
        const char* what;
        testing_support::GeoTiffOptions last;
        std::string reason;
    };
    testing_support::GeoTiffOptions moved;
    // Moves the origin's x from the first map's 500000 to 500010 and keeps the 30 m pixels.
    moved.transform = {500010, 30, 0, 8000000, 0, -30};
    testing_support::GeoTiffOptions otherSystem;
    // Only the EPSG code differs from the first map, and the message names both systems.
    otherSystem.epsg = 31982;
    const Case cases[] = {
        {"origin moved 10 m", moved,
         "Its origin (500010, 8000000), pixels 30 x -30; the first map's origin (500000, "
         "8000000), pixels 30 x -30."},
        {"another coordinate system", otherSystem,
         "Its coordinate system is \"SIRGAS 2000 / UTM zone 22S\", the first map's \"WGS 84 / "
         "UTM zone 22S\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory folder;
        // Both maps are 2 x 1; only the second map's grid options change from case to case.
        testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 2, 1, {{1, 2}});
        testing_support::writeGeoTiff(folder.file("[map]2015.tif"), 2, 1, {{2, 2}}, c.last);
        // A snapshot of the folder: a refused run must add or change no file, not even a temporary
        // one.
        const auto before = testing_support::folderContents(folder.path());
        auto run = runProgram(kWeaver, folder.path());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(contains(run.output,
                             "Two maps \"[map]2001.tif\" & \"[map]2015.tif\" do not lie on the "
                             "same grid!\n   " +
                                 c.reason))
            << run.output;
        EXPECT_EQ(testing_support::folderContents(folder.path()), before);
    }
}

// NoData that changes code between two maps is a warning: the run goes on, and writes what it
// writes for the same values without NoData.
TEST(Weaver, WarnsOfNoDataThatChangesCodeAndWritesTheSameFile) {
    // Writes two 3 x 1 maps, 27, 1, 27 then 255, 1, 2, with the given NoData values; returns the
    // data file and passes the console output back through `output`.
    const auto dataFor = [](std::optional<double> first, std::optional<double> second,
                            std::string& output) {
        TemporaryDirectory folder;
        testing_support::GeoTiffOptions options;
        options.noData = first;
        testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 3, 1, {{27, 1, 27}}, options);
        options.noData = second;
        testing_support::writeGeoTiff(folder.file("[map]2002.tif"), 3, 1, {{255, 1, 2}}, options);
        auto run = runProgram(kWeaver, folder.path());
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        output = run.output;
        return readBytes(dataFile(folder));
    };
    std::string warned;
    std::string plain;
    // Declaring 27 and 255 as NoData must leave the data file the same as the run without NoData.
    EXPECT_EQ(dataFor(27, 255, warned), dataFor(std::nullopt, std::nullopt, plain));
    // The warning comes right after the file listing, after the last map's name.
    EXPECT_TRUE(contains(warned,
                         "[map]2002.tif\n\n   WARNING: NoData is 27 in \"[map]2001.tif\" but 255 "
                         "in \"[map]2002.tif\": every NoData pixel counts as a change between "
                         "them.\n\n"))
        << warned;
    EXPECT_FALSE(contains(plain, "WARNING")) << plain;
}

// The runs of a cluster say it too: each part's run and the join.
TEST(Weaver, WarnsOfNoDataThatChangesCodeInPartsAndTheJoin) {
    TemporaryDirectory folder;
    testing_support::GeoTiffOptions options;
    options.noData = 27;
    testing_support::writeGeoTiff(folder.file("[map]2001.tif"), 3, 1, {{27, 1, 27}}, options);
    options.noData = 255;
    testing_support::writeGeoTiff(folder.file("[map]2002.tif"), 3, 1, {{255, 1, 2}}, options);
    // The --pairs run writes the part file that the --join run then joins in the same folder, so
    // the order of the two runs matters.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--pairs", "1-1"}, std::vector<std::string>{"--join"}}) {
        auto run = runProgram(kWeaver, folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_TRUE(contains(run.output,
                             "WARNING: NoData is 27 in \"[map]2001.tif\" but 255 in "
                             "\"[map]2002.tif\""))
            << arguments[0] << "\n"
            << run.output;
    }
}

}  // namespace
}  // namespace weaver
