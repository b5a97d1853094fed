#include "common/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace common {
namespace {

constexpr std::array<CommandLineOption, 2> kOptions = {{
    {"--direct-ordering", "order by plain diffusion"},
    {"--burn-skeleton", "grow new patches from the burn skeleton"},
}};

CommandLine parse(std::vector<const char*> words) {
    words.insert(words.begin(), "weaver");
    return parseCommandLine(static_cast<int>(words.size()), words.data(), kOptions);
}

TEST(CommandLine, ReadsOptionsHelpVersionAndRefusesUnknownWords) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<const char*> words;
        Action action;
        std::set<std::string, std::less<>> options;
        std::string unknown;
    };
    const Case cases[] = {
        {{}, Action::Run, {}, ""},
        {{"--burn-skeleton"}, Action::Run, {"--burn-skeleton"}, ""},
        {{"--burn-skeleton", "--direct-ordering", "--burn-skeleton"},
         Action::Run,
         {"--burn-skeleton", "--direct-ordering"},
         ""},
        {{"--direct-ordering", "--help"}, Action::ShowHelp, {"--direct-ordering"}, ""},
        {{"--oops", "--version"}, Action::ShowVersion, {"--oops"}, "--oops"},
        {{"--oops", "-x"}, Action::RefuseUnknown, {"--oops", "-x"}, "--oops"},
        {{"--Direct-Ordering"}, Action::RefuseUnknown, {"--Direct-Ordering"}, "--Direct-Ordering"},
    };
    for (const auto& c : cases) {
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, c.action) << c.words.size();
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.unknownArgument, c.unknown);
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    std::string usage = usageText("weaver", "Orders the changing pixels.", kOptions);
    EXPECT_TRUE(usage.starts_with("Usage: weaver [options]\nOrders the changing pixels.\n"));
    for (const char* name : {"--direct-ordering", "--burn-skeleton", "--help", "--version"}) {
        EXPECT_NE(usage.find(std::string("  ") + name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace common
