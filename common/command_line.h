// The few command-line words the programs understand: their options (switches and options that
// take a value), the series to work on (one optional folder or file of bands, or two or more map
// files), --help and --version.
//
// Every program's main follows one pattern:
//
//     const common::ProgramStart start = common::startProgram(argc, argv, kProgram);
//     if (start.answered) return *start.answered;   // --help, --version or a refused line
//     ... run on start.series with start.line's options ...
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/map_series_place.h"

namespace common {

struct CommandLineOption {
    std::string_view name;            // e.g. "--direct-ordering"
    std::string_view description;     // one line for the usage text
    std::string_view valueName = {};  // e.g. "N" for "--threads N"; empty for a switch
};

// What a program says about itself for the usage text, and which options it knows.
struct ProgramDescription {
    std::string_view name;     // e.g. "weaver"
    std::string_view purpose;  // what the program does, one or a few lines
    std::span<const CommandLineOption> options;
    // The word the program needs before the folder, e.g. "output" for reel; empty when it takes
    // none. The first word that is no option is then this one, and the second the folder.
    std::string_view requiredWord = {};
    // More for the usage text, after the options (lens: its keys); empty for none.
    std::string_view details = {};
};

struct CommandLine {
    enum class Action { kRun, kShowHelp, kShowVersion, kRefuse };
    Action action = Action::kRun;
    // The options given, each once, with the value of an option that takes one (the last one
    // given wins) and an empty value for a switch.
    std::map<std::string, std::string, std::less<>> options;
    std::string requiredWord;  // the word before the folder, when the program needs one
    // The words that name the series, as given: none (the current folder), a folder or a file
    // of bands, or the map files.
    std::vector<std::string> seriesWords;
    std::string refusal;  // with kRefuse: what is wrong with the line, for the person

    bool has(std::string_view option) const { return options.contains(option); }
    // The value given to `option`, or nothing when the option was not given.
    std::optional<std::string> value(std::string_view option) const;
};

// The switch every program knows besides --help and --version: end without waiting for a key.
inline constexpr std::string_view kNoWaitOption = "--no-wait";

// Reads argv[1 ...]. --help or --version win over everything else; --no-wait is a switch like
// the program's own; otherwise the first fault
// refuses the whole line: a word that starts with "-" and is no known option, or an option
// without its value (the end of the line, or a word starting with "--", where the value should
// be). With `takesRequiredWord` the first word that is no option is the required word, not a
// word of the series.
CommandLine parseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandLineOption> known,
                             bool takesRequiredWord = false);

// The usage text: how to call the program, what it does, the folder, its options and the
// details.
std::string usageText(const ProgramDescription& program);

// What main works with once the command line has been read.
struct ProgramStart {
    // Set when the line has been answered (help, version, or a refusal printed with the usage
    // text): the exit status main returns at once, without running and without a pause.
    std::optional<int> answered;
    CommandLine line;
    // The series to work on: a folder as a directory prefix (empty for the current folder,
    // otherwise the folder followed by a separator), or the path of a file that holds the
    // series, as given; or, for two or more words, the map files they name.
    SeriesPlace series{""};
};

// Parses the line, answers --help, --version and refused lines on the console (a line without
// the program's required word is refused), and checks that one word given for the series is a
// folder or a file (a series in one raster file). Map files named one by one are checked when
// the series is read (common::MapSeries::at), so every program says alike what is wrong.
ProgramStart startProgram(int argc, const char* const* argv, const ProgramDescription& program);

// The last step of a run: waits for a key (platform::pauseForKey) unless the line holds
// --no-wait.
void pauseAtEnd(const CommandLine& line);

}  // namespace common
