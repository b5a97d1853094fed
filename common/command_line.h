// The few command-line words the programs understand: their options, --help and --version.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>

namespace common {

struct CommandLineOption {
    std::string_view name;         // e.g. "--direct-ordering"
    std::string_view description;  // one line for the usage text
};

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, RefuseUnknown };
    Action action = Action::Run;
    std::set<std::string, std::less<>> options;  // the options given, each once
    std::string unknownArgument;
};

// Reads argv[1 ...]. --help or --version win over everything else; the first word that is no
// known option makes the whole line refused.
CommandLine parseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandLineOption> known);

// The usage text: how to call `program`, what it does, and its options.
std::string usageText(std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> known);

// Handles --help, --version and refused lines: prints what they ask for and returns the exit
// status; returns -1 when the program should run.
int answerCommandLine(const CommandLine& line, std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> known);

}  // namespace common
