/*
 * Runs the lens program as a separate process in temporary folders that hold a test series, then
 * checks its console output and exit status. No display is available, so every run that gets
 * through the console phase ends when the window fails to open. The helpers remove what would
 * differ between runs, namely the cost times and the reason given for the window failure, so that
 * whole outputs can be compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/console_report.h"
#include "lens/key_map.h"
#include "series/viewer_front_end.h"
#include "testing/test_series.h"

namespace lens {
namespace {

using testing_support::TemporaryDirectory;

// With fewer than two maps this warning is the whole output.
const std::string kWarning =
    "   WARNING: Less than two files with the prefix \"[map]\" and the suffix \".bmp\" in the "
    "current path!!\n\n";

void writeText(const std::string& path, const std::string& text) {
    // The text is written as it is, with no line end added, so the cases can test files that have
    // no final line end.
    testing_support::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The output with the figures of every cost line replaced by "#", so runs compare exactly.
std::string withoutTimes(const std::string& output) {
    // For example, "Cost time: 0min0sec12ms" becomes "Cost time: #".
    static const std::regex figures("Cost time: \\d+min\\d+sec\\d+ms");
    return std::regex_replace(output, figures, "Cost time: #");
}

// The window never opens in these runs: SDL is told to use X11 and is given no display. The
// console phase runs in full, then the window's failure ends the run as a stop.
testing_support::ProgramRun runLens(const TemporaryDirectory& folder) {
    // The variables are set in this process's environment before each run; the 1 makes them
    // replace any value already there.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return testing_support::runProgram(LENS_EXECUTABLE, folder.path());
}

// The window's failure, as it ends every run that gets that far without a display.
std::string withoutWindowProblem(std::string output) {
    const std::string problem = "The viewer window cannot be opened: ";
    const std::size_t start = output.find(problem);
    // Without the phrase the output is returned unchanged, so a window that did open makes the
    // exact comparison fail.
    if (start != std::string::npos) {
        // Everything from the phrase to its line end becomes "No window." and the line end is
        // kept. If the line has no end, everything after the phrase is replaced.
        output.replace(start, output.find('\n', start) - start, "No window.");
    }
    return output;
}

// --help and --version answer and end without looking at the folder or opening a window;
// anything else on the command line is refused with the usage.
TEST(LensProgram, AnswersHelpAndVersionWithoutOpeningTheViewer) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    const struct {
        const char* argument;
        const char* begins;
        int exitStatus;
    } cases[] = {
        {"--help", "Usage: lens", common::kExitComplete},
        {"--version", "lens ", common::kExitComplete},
        {"--oops", "lens: unknown argument \"--oops\"", common::kExitStopped},
    };
    for (const auto& c : cases) {
        // Each run must begin with the expected text, must not list the maps (so the folder was
        // not read) and must exit with the expected status.
        const auto run = testing_support::runProgram(LENS_EXECUTABLE, folder.path(), {c.argument});
        EXPECT_TRUE(run.output.starts_with(c.begins)) << c.argument << ":\n" << run.output;
        EXPECT_EQ(run.output.find("[map]1990.bmp"), std::string::npos) << c.argument;
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.argument;
    }
    const auto help = testing_support::runProgram(LENS_EXECUTABLE, folder.path(), {"--help"});
    // Exactly the key guide text ends the --help output.
    EXPECT_TRUE(help.output.ends_with(keyGuideText())) << help.output;
}

// Given a folder, lens reads the series there rather than in the folder it runs in.
TEST(LensProgram, ReadsTheSeriesOfTheFolderItIsGiven) {
    TemporaryDirectory series;
    testing_support::test_series::writeSeries(series);
    TemporaryDirectory elsewhere;
    // Set here as in runLens, because this run starts in a different folder and passes the series
    // folder as an argument.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto run =
        testing_support::runProgram(LENS_EXECUTABLE, elsewhere.path(), {series.path().string()});
    // The series written by writeSeries has three maps.
    EXPECT_NE(run.output.find("   There are 3 files with the prefix \"[map]\""), std::string::npos)
        << run.output;
    // Reaching the second phase shows that the series in the named folder was actually read.
    EXPECT_NE(run.output.find("Reading sequence map data and preparing for displaying...\n"
                              "   - OK - Cost time: "),
              std::string::npos)
        << run.output;
}

TEST(LensProgram, FewerThanTwoMapsWarnsAndStops) {
    TemporaryDirectory folder;
    // Only one map, together with a commentary file, to show that nothing else is read or reported
    // before the warning.
    testing_support::writeBmp(folder.file("[map]1990.bmp"),
                              testing_support::test_series::seriesMap(0));
    writeText(folder.file("Commentary.txt"), "[2]x\n");
    auto run = runLens(folder);
    // Exact equality: the warning is the only output.
    EXPECT_EQ(run.output, kWarning);
    EXPECT_EQ(run.exitStatus, common::kExitStopped);
}

TEST(LensProgram, ReportsTheSeriesAndPreparesTheViewer) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    // An annotation and a static element of the maps' size are accepted, so no "left out" lines
    // appear.
    testing_support::writeBmp(folder.file("[annotation]2000.bmp"),
                              testing_support::test_series::markedWhiteMap(0, 0, {0, 0, 0}));
    testing_support::writeBmp(folder.file("StaticElement.bmp"),
                              testing_support::test_series::markedWhiteMap(1, 1, {0, 0, 0}));
    // Commentary without a final line end still counts as detected.
    writeText(folder.file("Commentary.txt"), "[2]one line without a line end");
    auto run = runLens(folder);
    // The whole run in order: listing, first phase, detected files, second phase, the window
    // failure, then the about banner.
    EXPECT_EQ(withoutWindowProblem(withoutTimes(run.output)),
              "   There are 3 files with the prefix \"[map]\" and the suffix \".bmp\" in the "
              "current path.\n"
              "[map]1990.bmp\n[map]2000.bmp\n[map]2010.bmp\n\n"
              "Reading maps and related files...\n"
              "   - OK - Cost time: #\n\n"
              "A StaticElement file has been detected.\n"
              "A Commentary file has been detected.\n"
              "\nReading sequence map data and preparing for displaying...\n"
              "   - OK - Cost time: #\n\n"
              "No window.\n"
              "\n" +
                  common::aboutBanner() + "\n");
    // The window failure ends the run as a stop.
    EXPECT_EQ(run.exitStatus, common::kExitStopped);
}

TEST(LensProgram, ReportsMissingOrUnusableOverlaysAndCommentary) {
    struct Case {
        const char* what;
        const char* staticElement;  // nullptr: no file
        const char* commentary;
        const char* staticLine;
        const char* commentaryLine;
    };
    // A file that is not a bitmap and an empty text both count as missing; a text that is just one
    // line end counts as present.
    const Case cases[] = {
        {"no files", nullptr, nullptr, "No StaticElement file!", "No Commentary file!"},
        {"unreadable bitmap, empty text", "not a bitmap", "", "No StaticElement file!",
         "No Commentary file!"},
        {"one empty line", nullptr, "\n", "No StaticElement file!",
         "A Commentary file has been detected."},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        testing_support::test_series::writeSeries(folder);
        if (c.staticElement) {
            writeText(folder.file("StaticElement.bmp"), c.staticElement);
        }
        if (c.commentary) {
            writeText(folder.file("Commentary.txt"), c.commentary);
        }
        auto run = runLens(folder);
        // The expected fragment runs from the end of the first phase to the start of the second,
        // so the two report lines must come in this order and nothing may come between them.
        const std::string expected = std::string("   - OK - Cost time: #\n\n") + c.staticLine +
                                     "\n" + c.commentaryLine + "\n\nReading sequence map data";
        EXPECT_NE(withoutTimes(run.output).find(expected), std::string::npos) << c.what << "\n"
                                                                              << run.output;
        EXPECT_EQ(run.exitStatus, common::kExitStopped) << c.what;
    }
}

// An annotation or static element that does not fit the maps is left out with one line each,
// as tally reports it, and the viewer goes on to open its window.
TEST(LensProgram, LeavesOutOverlaysOfAnotherSizeAndStillOpens) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    // A 1 x 1 map, while the series' maps are 4 x 3.
    const auto small = testing_support::mapFromText({"w"});
    testing_support::writeBmp(folder.file("StaticElement.bmp"), small);
    testing_support::writeBmp(folder.file("[annotation]2000.bmp"), small);
    auto run = runLens(folder);
    // The annotation is reported before the static element, both inside the second phase, and the
    // run still goes on to try the window.
    EXPECT_NE(withoutTimes(run.output)
                  .find("Reading sequence map data and preparing for displaying...\n"
                        "The annotation \"[annotation]2000.bmp\" is left out: it is 1 x 1 pixels, "
                        "but the maps are 4 x 3.\n"
                        "The static element \"StaticElement.bmp\" is left out: it is 1 x 1 "
                        "pixels, but the maps are 4 x 3.\n"
                        "   - OK - Cost time: #\n\n"
                        "The viewer window cannot be opened: "),
              std::string::npos)
        << run.output;
}

TEST(LensProgram, StopsOnAFaultySeriesAndPointsToTally) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> sequenceInts;
        const char* message;
    };
    const Case cases[] = {
        // The checker's report, word for word.
        {"header for more maps",
         {5, 0, 0},
         "Sequence Data Error0!\n   Its header announces 5 map pair(s); the 3 maps form 2.\n"
         "Sequence map data \"SequenceMap.dat\" Error!"},
        {"record missing",
         {2, 0},
         "Sequence Data Error1!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": the file "
         "ends inside the order count.\nSequence map data \"SequenceMap.dat\" Error!"},
        {"pixel outside",
         {2, 1, 1, 99, 0},
         "Sequence Data Error3!\n   In the pair \"[map]1990.bmp\" & \"[map]2000.bmp\": pixel index "
         "99 (column 3, row 24 from the bottom) of order value 0 lies outside the map.\nSequence "
         "map data \"SequenceMap.dat\" Error!"},
    };
    // Each case replaces SequenceMap.dat with the given integers written as bytes; the expected
    // message explains what each set breaks.
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        testing_support::test_series::writeSeries(folder);
        testing_support::writeBytes(folder.file("SequenceMap.dat"),
                                    testing_support::intBytes(c.sequenceInts));
        auto run = runLens(folder);
        // The checker's message is followed by the pointer to tally and the about banner, with
        // nothing between them.
        EXPECT_NE(run.output.find("Reading sequence map data and preparing for displaying...\n" +
                                  std::string(c.message) +
                                  "\nRun \"tally\" in this folder to see the details.\n\n" +
                                  common::aboutBanner() + "\n"),
                  std::string::npos)
            << c.what << "\n"
            << run.output;
        // A faulty series must never also be reported as prepared.
        EXPECT_EQ(run.output.find("preparing for displaying...\n   - OK"), std::string::npos);
        EXPECT_EQ(run.exitStatus, common::kExitStopped) << c.what;
    }
}

// Without "SequenceMap.dat" the person is sent to the generator that makes it; a folder named
// on the command line is named in the warning when it holds too few maps.
TEST(LensProgram, SaysWhatToRunAndWhere) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    // Without SequenceMap.dat the program points to weaver and must not mention tally.
    std::filesystem::remove(folder.file("SequenceMap.dat"));
    auto run = runLens(folder);
    EXPECT_NE(run.output.find("The file \"SequenceMap.dat\" is missing or cannot be read!\n"
                              "Run \"weaver\" in this folder to make it.\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("tally"), std::string::npos) << run.output;

    TemporaryDirectory empty;
    // The run starts in the series folder but names the empty one, so the empty folder is the one
    // read.
    const auto elsewhere =
        testing_support::runProgram(LENS_EXECUTABLE, folder.path(), {empty.path().string()});
    // The warning names the given folder instead of saying "current path".
    EXPECT_EQ(elsewhere.output.find("current path"), std::string::npos) << elsewhere.output;
    EXPECT_NE(elsewhere.output.find(empty.path().filename().string()), std::string::npos)
        << elsewhere.output;
}

TEST(LensProgram, StopsWhenAMapHasAnotherSize) {
    TemporaryDirectory folder;
    testing_support::test_series::writeSeries(folder);
    // A 3 x 3 map in place of a 4 x 3 one.
    testing_support::writeBmp(folder.file("[map]2010.bmp"),
                              testing_support::mapFromText({"abb", "aab", "dcc"}));
    auto run = runLens(folder);
    EXPECT_NE(run.output.find("Two maps \"[map]1990.bmp\" & \"[map]2010.bmp\" have different "
                              "sizes!\n   Its size is 3 x 3 pixels, the first map's 4 x 3 "
                              "pixels.\nRun \"tally\""),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.exitStatus, common::kExitStopped);
}

}  // namespace
}  // namespace lens
