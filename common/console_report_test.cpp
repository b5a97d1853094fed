#include "common/console_report.h"

#include <gtest/gtest.h>

namespace common {
namespace {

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
