/*
 * Tests parseBenchOptions: options laid over fixed folder defaults, --help stopping the scan, and
 * the exact failure text for each malformed or unknown argument.
 */
#include "bench/bench_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bench {
namespace {

// Both folders are set, so a test can tell which one an option replaced and which one it left.
BenchOptions folders() {
    BenchOptions defaults;
    defaults.weaverDirectory = "build/weaver";
    defaults.sharedDirectory = "../shared";
    return defaults;
}

TEST(BenchOptionsTest, ReadsOptionsOverTheDefaults) {
    auto options = parseBenchOptions({"--quick", "--rounds", "7", "--no-peer", "--weaver-option",
                                      "--direct-ordering", "--shared", "data"},
                                     folders());
    ASSERT_TRUE(options) << options.reason();
    EXPECT_EQ(options->sizes, std::vector<std::int32_t>{512});  // --quick's size
    EXPECT_EQ(options->rounds, 7);
    EXPECT_FALSE(options->peer);
    EXPECT_EQ(options->weaverOptions, std::vector<std::string>{"--direct-ordering"});
    EXPECT_EQ(options->weaverDirectory, "build/weaver");
    EXPECT_EQ(options->sharedDirectory, "data");
    EXPECT_FALSE(options->helpAsked);

    // --quick comes after --sizes here, to show that the given sizes win whatever the order.
    auto sized = parseBenchOptions({"--sizes", "64,2048", "--quick"}, folders());
    ASSERT_TRUE(sized) << sized.reason();
    EXPECT_EQ(sized->sizes, (std::vector<std::int32_t>{64, 2048}));  // given sizes win
    // An empty list is accepted and means no synthetic series, unlike a list with an empty item.
    auto none = parseBenchOptions({"--sizes", ""}, folders());
    ASSERT_TRUE(none) << none.reason();
    EXPECT_TRUE(none->sizes.empty());
}

TEST(BenchOptionsTest, HelpStopsReadingWhateverFollows) {
    for (const char* help : {"--help", "-h"}) {
        // The unknown option after the help flag would fail if it were read, so a successful
        // result shows the scan stopped.
        auto options = parseBenchOptions({"--quick", help, "--no-such-option"}, folders());
        ASSERT_TRUE(options) << help << ": " << options.reason();
        EXPECT_TRUE(options->helpAsked) << help;
    }
}

TEST(BenchOptionsTest, RefusesWhatItCannotUseAndNamesIt) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // Each case fails at a different check: the rounds range, trailing text, the size floor, an
    // empty item, the size ceiling, an unknown word, and a valued option at the end with no value.
    const std::vector<Case> cases = {
        {{"--rounds", "0"}, "--rounds wants a number from 1 to 99: 0"},
        {{"--rounds", "100"}, "--rounds wants a number from 1 to 99: 100"},
        {{"--rounds", "3x"}, "--rounds wants a number from 1 to 99: 3x"},
        {{"--sizes", "15"}, "--sizes wants sides from 16 to 16384 separated by commas: 15"},
        {{"--sizes", "64,,128"},
         "--sizes wants sides from 16 to 16384 separated by commas: 64,,128"},
        {{"--sizes", "16385"}, "--sizes wants sides from 16 to 16384 separated by commas: 16385"},
        {{"--real", "--fast"}, "unknown option or missing value: --fast"},
        {{"--rounds"}, "unknown option or missing value: --rounds"},
        {{"--shared"}, "unknown option or missing value: --shared"},
    };
    for (const auto& c : cases) {
        auto options = parseBenchOptions(c.arguments, folders());
        // The ASSERT stops the case before reason() is compared on a result that succeeded when it
        // should have failed.
        ASSERT_FALSE(options) << c.reason;
        EXPECT_EQ(options.reason(), c.reason);
    }
}

}  // namespace
}  // namespace bench
