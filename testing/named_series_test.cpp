// Maps named on the command line, as a GIS names its files ("landcover2001.tif ..."), in all
// four programs: each takes them in name order whatever order they are given in, finds the
// same data file beside the first map, and refuses a list that is no series before it writes
// anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "testing/every_program.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDirectory;

// Three years of a 7 x 5 map, top row first, one digit a class: a patch of 2 grows, and a
// patch of 3 appears from nothing. The files' names sort in year order only without regard to
// case, which is the order every program must take.
const std::vector<std::string> kMapFiles = {"landcover2001.tif", "LANDCOVER2010.tif",
                                            "landcover2015.tif"};
const std::vector<std::vector<std::string>> kYears = {
    {"1111111", "1221111", "1221111", "1111111", "1111111"},
    {"1111111", "1222111", "1222111", "1111131", "1111111"},
    {"1112211", "1222211", "1222231", "1111331", "1111331"},
};
const std::string kDataFile = "landcover2001..landcover2015.SequenceMap.dat";

std::vector<double> values(const std::vector<std::string>& rows) {
    std::vector<double> cells;
    for (const std::string& row : rows) {
        for (char digit : row) {
            cells.push_back(digit - '0');
        }
    }
    return cells;
}

// Writes the three years under `names`, year i as names[i].
void writeYears(const TemporaryDirectory& folder, const std::vector<std::string>& names) {
    for (std::size_t year = 0; year < kYears.size(); ++year) {
        testing_support::writeGeoTiff(folder.file(names[year]), 7, 5, {values(kYears[year])});
    }
}

// lens would open its window once the series passes; without a display its console phase
// runs in full and the window's failure ends it.
testing_support::RunOptions withoutDisplay(std::vector<std::string> arguments) {
    testing_support::RunOptions options;
    options.arguments = std::move(arguments);
    options.environment["SDL_VIDEODRIVER"] = "maploom-no-display";
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    return options;
}

using testing_support::everyProgram;
using testing_support::Program;

testing_support::WatchedRun run(const Program& program, const fs::path& directory,
                                const std::vector<std::string>& words) {
    std::vector<std::string> arguments = program.leadingWords;
    arguments.insert(arguments.end(), words.begin(), words.end());
    return testing_support::runProgramWith(program.executable, directory,
                                           withoutDisplay(arguments));
}

std::vector<std::uint8_t> weaveFolderSeries() {
    TemporaryDirectory folder;
    writeYears(folder, {"[map]1.tif", "[map]2.tif", "[map]3.tif"});
    const auto woven = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path());
    EXPECT_EQ(woven.exitStatus, common::kExitComplete) << woven.output;
    return testing_support::readBytes(folder.file("SequenceMap.dat"));
}

TEST(NamedMaps, EveryProgramTakesThemInNameOrderAndFindsTheSameDataFile) {
    const std::vector<std::uint8_t> expected = weaveFolderSeries();
    ASSERT_GT(expected.size(), 4u);
    TemporaryDirectory folder;
    writeYears(folder, kMapFiles);
    const std::vector<std::string> scrambled = {"landcover2015.tif", "landcover2001.tif",
                                                "LANDCOVER2010.tif"};
    const auto woven = run(everyProgram()[0], folder.path(), scrambled);
    ASSERT_EQ(woven.exitStatus, common::kExitComplete) << woven.output;
    EXPECT_EQ(testing_support::readBytes(folder.file(kDataFile)), expected);
    // The closing line names the file written, not a folder series' "SequenceMap.dat".
    EXPECT_NE(
        woven.output.find("The sequence maps have been stored in the file \"" + kDataFile + "\"!"),
        std::string::npos)
        << woven.output;

    // Named from elsewhere, by other spellings and in another order: the same series.
    TemporaryDirectory elsewhere;
    const std::vector<std::string> fromElsewhere = {
        folder.file("LANDCOVER2010.tif"), folder.file("landcover2015.tif"),
        folder.path().string() + "/./landcover2001.tif"};
    const struct {
        const Program& program;
        int exitStatus;
        const char* passed;  // what the program prints once it has read the series and its data
    } cases[] = {
        {everyProgram()[1], common::kExitComplete, "Checking sequence map(s)...\n   - OK"},
        {everyProgram()[2], common::kExitStopped, "The viewer window cannot be opened"},
        {everyProgram()[3], common::kExitComplete, "The film \"film.gif\" is ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.name);
        const auto shown = run(c.program, elsewhere.path(), fromElsewhere);
        EXPECT_EQ(shown.exitStatus, c.exitStatus) << shown.output;
        EXPECT_NE(shown.output.find("landcover2001.tif\nLANDCOVER2010.tif\nlandcover2015.tif\n"
                                    "   The data file of this series is \"" +
                                    folder.path().string() + "/./" + kDataFile + "\"."),
                  std::string::npos)
            << shown.output;
        EXPECT_NE(shown.output.find(c.passed), std::string::npos) << shown.output;
    }
}

// The parts of a named series are named after its data file and joined into it.
TEST(NamedMaps, AreOrderedInPartsNamedAfterTheirDataFile) {
    TemporaryDirectory folder;
    writeYears(folder, kMapFiles);
    for (const char* range : {"2-2", "1-1"}) {
        std::vector<std::string> words = {"--pairs", range};
        words.insert(words.end(), kMapFiles.rbegin(), kMapFiles.rend());
        const auto part = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), words);
        EXPECT_EQ(part.exitStatus, common::kExitComplete) << part.output;
    }
    EXPECT_TRUE(fs::exists(folder.path() / (kDataFile + ".part-0001-0001")));
    std::vector<std::string> join = {"--join"};
    join.insert(join.end(), kMapFiles.begin(), kMapFiles.end());
    const auto joined = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), join);
    ASSERT_EQ(joined.exitStatus, common::kExitComplete) << joined.output;
    EXPECT_NE(joined.output.find("have been stored in the file \"" + kDataFile + "\"!"),
              std::string::npos)
        << joined.output;
    EXPECT_EQ(testing_support::readBytes(folder.file(kDataFile)), weaveFolderSeries());
    EXPECT_FALSE(fs::exists(folder.path() / (kDataFile + ".part-0001-0001")));
}

// Data that no longer fits its maps is reported under the name of the file that holds it.
TEST(NamedMaps, TheVerdictOnFaultyDataNamesTheirDataFile) {
    TemporaryDirectory folder;
    writeYears(folder, kMapFiles);
    const auto woven = run(everyProgram()[0], folder.path(), kMapFiles);
    ASSERT_EQ(woven.exitStatus, common::kExitComplete) << woven.output;
    // The middle year is now the first: the first pair's listed pixels no longer change.
    testing_support::writeGeoTiff(folder.file(kMapFiles[1]), 7, 5, {values(kYears[0])});
    const auto checked = run(everyProgram()[1], folder.path(), kMapFiles);
    EXPECT_EQ(checked.exitStatus, common::kExitStopped) << checked.output;
    EXPECT_NE(checked.output.find("Sequence Data Error4!"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("Sequence map data \"" + kDataFile + "\" Error!"),
              std::string::npos)
        << checked.output;
}

// A shell pattern ("landcover*") names the files GDAL and weaver keep beside the maps too: they
// are left out, with a line that names them, and the series is the maps alone.
TEST(NamedMaps, LeaveOutTheFilesAShellPatternTakesAlong) {
    TemporaryDirectory folder;
    writeYears(folder, kMapFiles);
    const auto woven = run(everyProgram()[0], folder.path(), kMapFiles);
    ASSERT_EQ(woven.exitStatus, common::kExitComplete) << woven.output;
    const std::vector<std::uint8_t> expected = testing_support::readBytes(folder.file(kDataFile));
    const std::string pam = "<PAMDataset></PAMDataset>";
    testing_support::writeBytes(folder.file("landcover2001.tif.aux.xml"), {pam.begin(), pam.end()});
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    for (const std::string& name :
         {std::string("landcover2015.tif.ovr"), std::string("LANDCOVER2010.tif.msk"),
          kDataFile + ".part-0001-0001"}) {
        testing_support::writeBytes(folder.file(name), bytes);
    }
    testing_support::writeBmp(folder.file("landcover2001..landcover2015.StaticElement.bmp"),
                              testing_support::mapFromText(kYears[0]));
    const std::string commentary = "2001\n2010\n2015\n";
    testing_support::writeBytes(folder.file("landcover2001..landcover2015.Commentary.txt"),
                                {commentary.begin(), commentary.end()});
    // As the shell expands "landcover*" (its order is not the series' order).
    std::vector<std::string> pattern;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        pattern.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(pattern.size(), 10u);
    const auto again = run(everyProgram()[0], folder.path(), pattern);
    ASSERT_EQ(again.exitStatus, common::kExitComplete) << again.output;
    EXPECT_EQ(testing_support::readBytes(folder.file(kDataFile)), expected);
    const std::size_t line = again.output.find(
        "Left out of the maps named, as files that go with "
        "maps: ");
    ASSERT_NE(line, std::string::npos) << again.output;
    const std::string leftOut = again.output.substr(line, again.output.find('\n', line) - line);
    for (const std::string& name : pattern) {
        const bool named = leftOut.find("\"" + name + "\"") != std::string::npos;
        EXPECT_EQ(named, !name.ends_with(".tif")) << name << " in " << leftOut;
    }
    const auto checked = run(everyProgram()[1], folder.path(), pattern);
    EXPECT_EQ(checked.exitStatus, common::kExitComplete) << checked.output;
}

// A list that is no series stops every program with the same reason, and nothing is written.
TEST(NamedMaps, AListThatIsNoSeriesStopsEveryProgramAndWritesNothing) {
    TemporaryDirectory folder;
    writeYears(folder, kMapFiles);
    fs::create_directory(folder.path() / "old");
    ASSERT_EQ(::mkfifo(folder.file("pipe.tif").c_str(), 0600), 0);
    testing_support::writeBmp(folder.file("cover.bmp"), testing_support::mapFromText({"ab", "ba"}));
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{"landcover2001.tif", "landcover2020.tif"},
         "\"landcover2020.tif\": there is no such file"},
        {{"landcover2001.tif", "old"}, "\"old\": it is a folder; name one folder, or two or more"},
        {{"/dev/zero", "/dev/urandom"}, "\"/dev/zero\": not a regular file"},
        {{"landcover2001.tif", "pipe.tif"}, "\"pipe.tif\": not a regular file"},
        {{"landcover2001.tif", "landcover2015.tif", "./landcover2001.tif"},
         "\"landcover2001.tif\" is named twice, also as \"./landcover2001.tif\""},
        {{"landcover2001.tif", "landcover2001.tif"}, "\"landcover2001.tif\" is named twice.\n"},
        {{"cover.bmp", "landcover2015.tif"},
         "\"cover.bmp\" is a BMP picture and \"landcover2015.tif\" is not"},
        {{"landcover2015.tif"}, "Less than two bands in the file \"landcover2015.tif\""},
        {{"landcover2015.tif.aux.xml", "landcover2001..landcover2015.SequenceMap.dat"},
         "Every file named goes with a map, and none is a map."},
    };
    const auto before = testing_support::folderContents(folder.path());
    for (const Program& program : everyProgram()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " " + ::testing::PrintToString(c.words));
            const auto refused = run(program, folder.path(), c.words);
            EXPECT_EQ(refused.exitStatus, common::kExitStopped);
            EXPECT_NE(refused.output.find(c.reason), std::string::npos) << refused.output;
            EXPECT_EQ(testing_support::folderContents(folder.path()), before);
        }
    }
}

}  // namespace
