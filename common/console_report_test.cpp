#include "common/console_report.h"

#include <gtest/gtest.h>

#include <new>

#include "testing/test_support.h"

namespace common {
namespace {

// Memory that runs out in the middle of a run ends it with the message and status 1, after the
// unwinding has released what the run held; a run that has memory enough keeps its status.
TEST(RunWithinMemory, EndsARunThatRunsOutOfMemoryInOrder) {
    bool released = false;
    struct Held {
        bool& released;
        ~Held() { released = true; }
    };
    ::testing::internal::CaptureStdout();
    const int status = runWithinMemory("check", [&]() -> int {
        const Held held{released};
        throw std::bad_alloc();
    });
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kExitStopped);
    EXPECT_TRUE(released);
    EXPECT_EQ(output, "There is not enough memory to check maps of this size!\n\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runWithinMemory("film", [] { return kExitComplete; }), kExitComplete);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Map names that hold terminal commands (a new window title, a cleared screen) are echoed
// with those commands as text, in the name list and in quoted messages alike; accented names
// stay as they are.
TEST(MapReport, EchoesTheControlsInNamesAsText) {
    testing_support::TemporaryDirectory folder;
    const auto map = testing_support::mapFromText({"ab"});
    testing_support::writeBmp(folder.file("[map]1\x1b]0;owned\x07.bmp"), map);
    testing_support::writeBmp(folder.file("[map]2\x1b[2J\xc2\x9b.bmp"), map);
    testing_support::writeBmp(folder.file("[map]3 Création.bmp"), map);
    auto series = MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    ::testing::internal::CaptureStdout();
    printMapReport(*series);
    printLine("Source Map " + platform::inQuotes(series->mapName(1)) + " Error!");
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find_first_of("\x1b\x07"), std::string::npos) << output;
    EXPECT_NE(output.find("\n[map]1\\x1b]0;owned\\x07.bmp\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\n[map]2\\x1b[2J\\xc2\\x9b.bmp\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\n[map]3 Création.bmp\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Source Map \"[map]2\\x1b[2J\\xc2\\x9b.bmp\" Error!\n"),
              std::string::npos)
        << output;
}

TEST(CostLine, SplitsMinutesSecondsAndMilliseconds) {
    struct Case {
        std::uint32_t start;
        std::uint32_t end;
        const char* expected;
    };
    const Case cases[] = {
        {5, 5, "   - OK - Cost time: 0min0sec0ms"},
        {1000, 1000 + 61234, "   - OK - Cost time: 1min1sec234ms"},
        {0, 3600000, "   - OK - Cost time: 60min0sec0ms"},
        {0, 3141, "   - OK - Cost time: 0min3sec141ms"},
        {4294967000u, 500, "   - OK - Cost time: 0min0sec796ms"},  // the counter wrapped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(costLine(c.start, c.end), c.expected);
    }
}

TEST(AboutBanner, FourLinesOpenedByThreeSpaces) {
    std::string banner = aboutBanner();
    ASSERT_NE(banner.back(), '\n');
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start <= banner.size()) {
        std::size_t end = banner.find('\n', start);
        std::string line = banner.substr(start, end - start);
        EXPECT_EQ(line.rfind("   ", 0), 0u) << line;
        EXPECT_NE(line.substr(3, 1), " ") << line;
        ++lines;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    EXPECT_EQ(lines, 4u);
    EXPECT_NE(banner.find("maploom"), std::string::npos);
    EXPECT_NE(banner.find("README"), std::string::npos);
    EXPECT_EQ(banner.find('@'), std::string::npos);
}

}  // namespace
}  // namespace common
