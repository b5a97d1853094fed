/*
 * Tests parseCommandLine, usageText and startProgram against one fixed table of three options for
 * a program named weaver. Each case gives its words without a program name. withProgramName puts
 * "weaver" in front, so argv[0] is always set before the real entry points run. The parse tests
 * check the resulting action, the options map, the series words and the refusal text. The
 * startProgram tests capture stdout to check what was printed, the answered exit status, and the
 * folder or map list the series was given.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/console_report.h"
#include "testing/test_support.h"

namespace common {
namespace {

// "--threads" is the only entry with a third field, the name of its value. The cases expect it to
// take the next word, and to be refused with "needs a value N" when no word follows. The other two
// options are flags, stored with an empty value.
constexpr std::array<CommandLineOption, 3> kOptions = {{
    {"--direct-ordering", "order by plain diffusion"},
    {"--threads", "use N threads", "N"},
    {"--burn-skeleton", "grow new patches from the burn skeleton"},
}};

// It has no required word, so the usage line the tests expect is "Usage: weaver [options] [folder
// | maps...]", followed by the description.
constexpr ProgramDescription kProgram = {"weaver", "Orders the changing pixels.", kOptions};

// The words are taken by value, so inserting at the front leaves the caller's vector as it was.
// The vector holds only pointers, so the strings they point to must outlive the call.
std::vector<const char*> withProgramName(std::vector<const char*> words) {
    words.insert(words.begin(), "weaver");
    return words;
}

// The fourth argument of parseCommandLine is left at its default, so every word that is not an
// option lands in seriesWords, as these cases expect.
CommandLine parse(const std::vector<const char*>& words) {
    auto argv = withProgramName(words);
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), kOptions);
}

using Action = CommandLine::Action;
using Options = std::map<std::string, std::string, std::less<>>;

// A flag given twice is kept once. A later "--threads" replaces the earlier one, so 4 then 2 gives
// "2". A value is kept word for word, even "-1". Words that are not options keep the order they
// were given in, wherever they stand among the options.
TEST(CommandLine, ReadsOptionsValuesAndTheWordsOfTheSeries) {
    using Words = std::vector<std::string>;
    struct Case {
        std::vector<const char*> words;
        Options options;
        Words series;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"--burn-skeleton"}, {{"--burn-skeleton", ""}}, {}},
        {{"--burn-skeleton", "--direct-ordering", "--burn-skeleton"},
         {{"--burn-skeleton", ""}, {"--direct-ordering", ""}},
         {}},
        {{"--threads", "4"}, {{"--threads", "4"}}, {}},
        {{"--threads", "4", "--threads", "2"}, {{"--threads", "2"}}, {}},
        // A value is taken as written, even when it looks like a short option or a folder.
        {{"--threads", "-1", "maps"}, {{"--threads", "-1"}}, {"maps"}},
        {{"series/2020", "--threads", "8"}, {{"--threads", "8"}}, {"series/2020"}},
        {{"--direct-ordering", "."}, {{"--direct-ordering", ""}}, {"."}},
        // Maps named one by one, kept as given: the series puts them in order.
        {{"b2015.tif", "--threads", "2", "a2001.tif"},
         {{"--threads", "2"}},
         {"b2015.tif", "a2001.tif"}},
        // Every program knows --no-wait, for scripts, without listing it among its options.
        {{"--no-wait", "maps"}, {{"--no-wait", ""}}, {"maps"}},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.words);
        // Prints the case's words with any failure, so a failing row of the table can be told
        // apart.
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // The refusal is streamed with the failure, so a case refused by mistake shows its reason.
        EXPECT_EQ(line.action, Action::kRun) << line.refusal;
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.seriesWords, c.series);
    }
}

// --help, -h and --version decide the action wherever they appear, even after an unknown option or
// a "--threads" that lacks its value. Without them, the first fault is the one reported: "--oops"
// is named, not "-x". Matching is case-sensitive, a lone "-" is unknown, and an option word after
// "--threads" does not count as its value.
TEST(CommandLine, HelpAndVersionWinAndTheFirstFaultRefusesTheLine) {
    struct Case {
        std::vector<const char*> words;
        Action action;
        std::string refusal;
    };
    const Case cases[] = {
        {{"--direct-ordering", "--help"}, Action::kShowHelp, ""},
        {{"-h"}, Action::kShowHelp, ""},
        {{"--oops", "--version"}, Action::kShowVersion, ""},
        {{"one", "two", "--help"}, Action::kShowHelp, ""},
        {{"--threads", "--help"}, Action::kShowHelp, ""},
        {{"--oops", "-x"}, Action::kRefuse, "unknown argument \"--oops\""},
        {{"--Direct-Ordering"}, Action::kRefuse, "unknown argument \"--Direct-Ordering\""},
        {{"-"}, Action::kRefuse, "unknown argument \"-\""},
        {{"--threads"}, Action::kRefuse, "the option \"--threads\" needs a value N"},
        {{"--threads", "--burn-skeleton"},
         Action::kRefuse,
         "the option \"--threads\" needs a value N"},
        {{"one", "--oops", "two"}, Action::kRefuse, "unknown argument \"--oops\""},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.words);
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.refusal, c.refusal);
    }
}

// value() gives nullopt for an option not given and "" for a flag that was given. has() is what
// tells those two apart.
TEST(CommandLine, ValueOfAnOptionNotGivenIsNothing) {
    const CommandLine line = parse({"--threads", "3", "--burn-skeleton"});
    EXPECT_EQ(line.value("--threads"), "3");
    EXPECT_EQ(line.value("--burn-skeleton"), "");
    EXPECT_EQ(line.value("--direct-ordering"), std::nullopt);
    EXPECT_TRUE(line.has("--burn-skeleton"));
    EXPECT_FALSE(line.has("--direct-ordering"));
}

// Besides the table's options, the usage must list --no-wait, --help and --version. "  --threads N
// " checks that the value's name follows the option, with a space after it.
TEST(CommandLine, UsageNamesTheFolderAndEveryOptionWithItsValue) {
    const std::string usage = usageText(kProgram);
    EXPECT_TRUE(usage.starts_with(
        "Usage: weaver [options] [folder | maps...]\nOrders the changing pixels.\n"))
        << usage;
    EXPECT_NE(usage.find("defaults to the current one"), std::string::npos) << usage;
    for (const char* entry : {"  --direct-ordering", "  --threads N ", "  --burn-skeleton",
                              "  --no-wait", "  --help", "  --version"}) {
        EXPECT_NE(usage.find(entry), std::string::npos) << entry;
    }
}

// When the fourth argument is true, the first word that is not an option becomes requiredWord,
// even after options, and the rest go to the series. kReel's fourth field, "output", shows in the
// usage before the folder. Leaving it out makes startProgram print "reel: the output is missing"
// and answer kExitStopped.
TEST(CommandLine, AProgramWithARequiredWordTakesItBeforeTheFolder) {
    const std::vector<const char*> argv = {"reel", "--threads", "2", "film.gif", "maps"};
    const CommandLine line = parseCommandLine(5, argv.data(), kOptions, true);
    EXPECT_EQ(line.action, Action::kRun) << line.refusal;
    EXPECT_EQ(line.requiredWord, "film.gif");
    EXPECT_EQ(line.seriesWords, std::vector<std::string>{"maps"});
    const std::vector<const char*> three = {"reel", "film.gif", "a.tif", "b.tif"};
    const CommandLine named = parseCommandLine(4, three.data(), kOptions, true);
    EXPECT_EQ(named.requiredWord, "film.gif");
    EXPECT_EQ(named.seriesWords, (std::vector<std::string>{"a.tif", "b.tif"}));

    constexpr ProgramDescription kReel = {"reel", "Films.", kOptions, "output"};
    EXPECT_TRUE(usageText(kReel).starts_with("Usage: reel [options] output [folder | maps...]\n"));
    const std::vector<const char*> none = {"reel", "--threads", "2"};
    ::testing::internal::CaptureStdout();
    const ProgramStart missing = startProgram(3, none.data(), kReel);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing.answered, kExitStopped);
    EXPECT_TRUE(output.starts_with("reel: the output is missing\n")) << output;
}

// Holds the start's result together with everything printed to stdout while it ran.
struct Started {
    ProgramStart start;
    std::string output;
};

// Capture begins just before startProgram and ends right after it, so the output holds only what
// startProgram printed. The help and refusal tests compare it exactly.
Started start(const std::vector<const char*>& words) {
    auto argv = withProgramName(words);
    ::testing::internal::CaptureStdout();
    ProgramStart start = startProgram(static_cast<int>(argv.size()), argv.data(), kProgram);
    return {std::move(start), ::testing::internal::GetCapturedStdout()};
}

// A folder given with or without a trailing slash comes back from folder() ending in exactly one
// "/". No words at all leave folder() empty. Neither case prints anything.
TEST(ProgramStart, RunsInTheGivenFolderAsADirectoryPrefix) {
    testing_support::TemporaryDirectory folder;
    const std::string path = folder.path().string();
    for (const std::string& given : {path, path + "/"}) {
        const Started run = start({given.c_str(), "--threads", "2"});
        EXPECT_FALSE(run.start.answered);
        EXPECT_EQ(run.start.series.folder(), path + "/");
        EXPECT_TRUE(run.start.series.mapFiles().empty());
        EXPECT_EQ(run.start.line.value("--threads"), "2");
        EXPECT_EQ(run.output, "");
    }
    const Started here = start({});
    EXPECT_FALSE(here.start.answered);
    EXPECT_EQ(here.start.series.folder(), "");
}

// A missing folder gets one line and no usage text, unlike a refused argument, which is followed
// by the full usage.
TEST(ProgramStart, RefusesAMissingFolderWithoutTheUsage) {
    testing_support::TemporaryDirectory folder;
    const std::string absent = folder.file("absent");
    const Started run = start({absent.c_str()});
    EXPECT_EQ(run.start.answered, kExitStopped);
    EXPECT_EQ(run.output, "weaver: cannot work in \"" + absent + "\": there is no such folder\n");
}

// A file stands for a series held in one raster file; the series reads it, or says why not.
TEST(ProgramStart, TakesAFileAsItIsGiven) {
    // The two bytes only make it a regular file, not a readable raster. startProgram still accepts
    // it, and folder() returns the path with no slash added.
    testing_support::TemporaryDirectory folder;
    const std::string file = folder.file("series.tif");
    testing_support::writeBytes(file, {1, 2});
    const Started run = start({file.c_str()});
    EXPECT_FALSE(run.start.answered);
    EXPECT_EQ(run.start.series.folder(), file);
    EXPECT_EQ(run.output, "");
}

// Two or more words name the maps; whether they are maps is for the series to say, so that
// every program gives the same message.
TEST(ProgramStart, TakesTwoOrMoreWordsAsTheMapsTheyName) {
    // One of the two names does not exist, yet startProgram answers nothing and prints nothing.
    // Both names are kept in the given order.
    const Started run = start({"landcover2015.tif", "absent.tif", "--threads", "2"});
    EXPECT_FALSE(run.start.answered);
    EXPECT_EQ(run.start.series.mapFiles(),
              (std::vector<std::string>{"landcover2015.tif", "absent.tif"}));
    EXPECT_EQ(run.output, "");
}

// Help and version print exactly the usage or the version line and answer kExitComplete. A refusal
// prints "weaver: " with the reason, then the whole usage, and answers kExitStopped.
TEST(ProgramStart, AnswersHelpVersionAndRefusals) {
    const Started help = start({"--help"});
    EXPECT_EQ(help.start.answered, kExitComplete);
    EXPECT_EQ(help.output, usageText(kProgram));
    const Started version = start({"--version"});
    EXPECT_EQ(version.start.answered, kExitComplete);
    EXPECT_EQ(version.output, versionLine("weaver") + "\n");
    const Started refused = start({"--threads"});
    EXPECT_EQ(refused.start.answered, kExitStopped);
    EXPECT_EQ(refused.output,
              "weaver: the option \"--threads\" needs a value N\n" + usageText(kProgram));
}

}  // namespace
}  // namespace common
