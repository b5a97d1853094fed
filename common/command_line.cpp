#include "common/command_line.h"

#include <algorithm>

#include "common/console_report.h"

namespace common {

CommandLine parseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandLineOption> known) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            line.action = CommandLine::Action::ShowHelp;
            return line;
        }
        if (word == "--version") {
            line.action = CommandLine::Action::ShowVersion;
            return line;
        }
        bool isKnown =
            std::any_of(known.begin(), known.end(),
                        [&](const CommandLineOption& option) { return option.name == word; });
        if (!isKnown && line.action == CommandLine::Action::Run) {
            line.action = CommandLine::Action::RefuseUnknown;
            line.unknownArgument = std::string(word);
        }
        line.options.emplace(word);
    }
    return line;
}

std::string usageText(std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> known) {
    std::string text =
        "Usage: " + std::string(program) + " [options]\n" + std::string(purpose) + "\n\nOptions:\n";
    auto addOption = [&](std::string_view name, std::string_view description) {
        std::string padded(name);
        padded.resize(std::max<std::size_t>(padded.size() + 2, 22), ' ');
        text += "  " + padded + std::string(description) + "\n";
    };
    for (const auto& option : known) {
        addOption(option.name, option.description);
    }
    addOption("--help", "show this text");
    addOption("--version", "show the version");
    return text;
}

int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> known) {
    switch (line.action) {
        case CommandLine::Action::Run:
            return -1;
        case CommandLine::Action::ShowHelp:
            printLine(usageText(program, purpose, known), 0);
            return kExitComplete;
        case CommandLine::Action::ShowVersion:
            printLine(versionLine(program));
            return kExitComplete;
        case CommandLine::Action::RefuseUnknown:
            printLine(std::string(program) + ": unknown argument \"" + line.unknownArgument + "\"");
            printLine(usageText(program, purpose, known), 0);
            return kExitStopped;
    }
    return kExitStopped;
}

}  // namespace common
