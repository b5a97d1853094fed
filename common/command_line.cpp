/*
 * Turns argv into a CommandLine and then into a ProgramStart that main either returns at once or
 * runs on. parseCommandLine walks the words left to right, filling in options, the required word
 * and series words; --help and --version discard everything else, while refuse records only the
 * first fault. startProgram then adds a refusal for a missing required word, prints answers
 * through answer, and settles the series: several words become map files, one word a folder or a
 * series file, and none the current folder. usageText builds the text shown with help and with
 * refusals, and pauseAtEnd ends a run.
 */
#include "common/command_line.h"

#include <algorithm>

#include "common/console_report.h"
#include "platform/console.h"
#include "platform/directory_listing.h"
#include "platform/path_relation.h"

namespace common {

using platform::inQuotes;
namespace {

// The match is exact on the whole word, so a word such as --threads=4 is not found and is then
// refused as unknown.
const CommandLineOption* findOption(std::string_view word,
                                    std::span<const CommandLineOption> known) {
    auto found = std::find_if(known.begin(), known.end(),
                              [&](const CommandLineOption& option) { return option.name == word; });
    return found == known.end() ? nullptr : &*found;
}

// A line that --help or --version answers: whatever else it held no longer matters.
CommandLine answeredBy(CommandLine::Action action) {
    CommandLine line;
    line.action = action;
    return line;
}

// Keeps the first fault only: it is the one the person reads first on the line.
void refuse(CommandLine& line, std::string reason) {
    // Checking kRun also keeps a help or version answer from turning into a refusal, as when
    // startProgram finds the required word missing after --help.
    if (line.action == CommandLine::Action::kRun) {
        line.action = CommandLine::Action::kRefuse;
        line.refusal = std::move(reason);
    }
}

// Reads the option at argv[at] and, when it takes one, its value; returns the index of the
// last word used.
int readOption(const CommandLineOption& option, int at, int argc, const char* const* argv,
               CommandLine& line) {
    if (option.valueName.empty()) {
        line.options[std::string(option.name)] = "";
        return at;
    }
    // A following word with a single dash, such as -5, is still taken as the value; only a word
    // starting with -- counts as a missing value.
    const bool hasValue = at + 1 < argc && !std::string_view(argv[at + 1]).starts_with("--");
    if (!hasValue) {
        refuse(line, "the option " + inQuotes(option.name) + " needs a value " +
                         std::string(option.valueName));
        // Returning at leaves the next word to the loop, so an option that follows is still read.
        return at;
    }
    line.options[std::string(option.name)] = argv[at + 1];
    // Returning the value's index lets the caller's ++i skip it, so the value is never read as a
    // series word.
    return at + 1;
}

void readWord(std::string_view word, bool takesRequiredWord, CommandLine& line) {
    // The first plain word fills the required word and later ones go to the series: for the words
    // out a b, the required word is out and the series words are a and b.
    if (takesRequiredWord && line.requiredWord.empty()) {
        line.requiredWord = std::string(word);
        return;
    }
    line.seriesWords.emplace_back(word);
}

std::string asDirectoryPrefix(const std::string& folder) {
    // An empty folder stays empty, meaning the current folder; maps becomes maps/, and maps/ is
    // kept as it is.
    if (folder.empty() || folder.ends_with('/')) {
        return folder;
    }
    return folder + "/";
}

// A file where a folder is expected: a raster file that holds the whole series, one map per
// band, which common::MapSeries reads (and refuses, with the reason, when it cannot).
bool isSeriesFile(const std::string& path) {
    return platform::exists(path) && !platform::isFolder(path);
}

// Prints the answer to a line that does not run the program and returns its exit status.
int answer(const CommandLine& line, const ProgramDescription& program) {
    switch (line.action) {
        case CommandLine::Action::kShowHelp:
            printLine(usageText(program), 0);
            return kExitComplete;
        case CommandLine::Action::kShowVersion:
            printLine(versionLine(program.name));
            return kExitComplete;
        case CommandLine::Action::kRun:
        case CommandLine::Action::kRefuse:
            break;
    }
    // Only a refused line gets here, since startProgram calls answer only for lines that do not
    // run.
    printLine(std::string(program.name) + ": " + line.refusal);
    printLine(usageText(program), 0);
    return kExitStopped;
}

}  // namespace

std::optional<std::string> CommandLine::value(std::string_view option) const {
    auto found = options.find(option);
    if (found == options.end()) {
        return std::nullopt;
    }
    // A switch gives an empty string, which tells it apart from an option that was not given.
    return found->second;
}

CommandLine parseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandLineOption> known, bool takesRequiredWord) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // This returns at once, so words after it, even faulty ones, are never read, and a refusal
        // found before it is dropped.
        if (word == "--help" || word == "-h") {
            return answeredBy(CommandLine::Action::kShowHelp);
        }
        if (word == "--version") {
            return answeredBy(CommandLine::Action::kShowVersion);
        }
        // --no-wait is checked before the program's own options, so it never reaches readOption.
        if (word == kNoWaitOption) {
            line.options[std::string(kNoWaitOption)] = "";
        } else if (const CommandLineOption* option = findOption(word, known)) {
            i = readOption(*option, i, argc, argv, line);
        } else if (word.starts_with("-")) {
            // Any other dashed word, for example -x or a lone -, refuses the line; parsing goes on
            // so that a later --help still wins.
            refuse(line, "unknown argument " + inQuotes(word));
        } else {
            readWord(word, takesRequiredWord, line);
        }
    }
    return line;
}

std::string usageText(const ProgramDescription& program) {
    std::string required(program.requiredWord);
    if (!required.empty()) {
        required += " ";
    }
    std::string text =
        "Usage: " + std::string(program.name) + " [options] " + required + "[folder | maps...]\n" +
        std::string(program.purpose) +
        "\nThe series is the maps \"[map]*.bmp\" or \"[map]*.tif\" of the folder, which\n"
        "defaults to the current one. Or name a raster file (a GeoTIFF) of several bands,\n"
        "one map per band, or two or more maps (landcover2001.tif landcover2015.tif, or\n"
        "landcover*.tif): they are taken in name order, and the files of the series lie\n"
        "beside the first, named after the first and the last\n"
        "(landcover2001..landcover2015.SequenceMap.dat).\n\n"
        "Options:\n";
    auto addOption = [&](std::string_view name, std::string_view description) {
        std::string padded(name);
        // Names are padded to 22 columns so descriptions line up; a longer name gets just two
        // spaces, so 25 characters become 27.
        padded.resize(std::max<std::size_t>(padded.size() + 2, 22), ' ');
        text += "  " + padded + std::string(description) + "\n";
    };
    for (const auto& option : program.options) {
        std::string named(option.name);
        if (!option.valueName.empty()) {
            named.append(" ").append(option.valueName);
        }
        addOption(named, option.description);
    }
    addOption(kNoWaitOption, "end without waiting for a key, for scripts");
    addOption("--help", "show this text");
    addOption("--version", "show the version");
    return text + std::string(program.details);
}

ProgramStart startProgram(int argc, const char* const* argv, const ProgramDescription& program) {
    ProgramStart start;
    start.line = parseCommandLine(argc, argv, program.options, !program.requiredWord.empty());
    // This runs after parsing, so --help or --version still wins over a missing required word,
    // because refuse ignores lines that do not run.
    if (!program.requiredWord.empty() && start.line.requiredWord.empty()) {
        refuse(start.line, "the " + std::string(program.requiredWord) + " is missing");
    }
    if (start.line.action != CommandLine::Action::kRun) {
        start.answered = answer(start.line, program);
        return start;
    }
    const std::vector<std::string>& words = start.line.seriesWords;
    // Two or more words are map files and are not checked here.
    if (words.size() > 1) {
        start.series = SeriesPlace::ofMapFiles(words);
        return start;
    }
    const std::string given = words.empty() ? "" : words.front();
    if (!given.empty()) {
        const platform::Status folder = platform::checkDirectory(given);
        // A word that is no folder but exists as a file is taken as a series held in one raster
        // file.
        if (!folder && isSeriesFile(given)) {
            start.series = SeriesPlace(given);
            return start;
        }
        if (!folder) {
            // The line itself is sound, so the usage text would not help here.
            printLine(std::string(program.name) + ": cannot work in " + inQuotes(given) + ": " +
                      folder.reason());
            start.answered = kExitStopped;
            return start;
        }
    }
    // This is reached for no word, meaning the current folder, or for a word checked to be a
    // folder.
    start.series = SeriesPlace(asDirectoryPrefix(given));
    return start;
}

void pauseAtEnd(const CommandLine& line) {
    if (!line.has(kNoWaitOption)) {
        platform::pauseForKey();
    }
}

}  // namespace common
