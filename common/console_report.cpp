/*
 * Implements the shared console helpers. Every message goes through printLine to
 * platform::writeToConsole. placeOfSeries builds the phrase for where a series lies, used by both
 * checkMapCount and printMapReport. costLine formats the time between two tick readings.
 * runWithinMemory turns running out of memory, or a thread that cannot start, into a printed
 * message and kExitStopped.
 */
#include "common/console_report.h"

#include <cctype>
#include <new>
#include <system_error>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/console.h"

namespace common {

using platform::inQuotes;

// Only std::bad_alloc and std::system_error are caught. A system_error with any other code is
// rethrown, and any other exception passes through untouched. The messages end with two line ends,
// which is the "\n\n" the tests expect.
int runWithinMemory(std::string_view task, const std::function<int()>& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        printLine("There is not enough memory to " + std::string(task) + " maps of this size!", 2);
        return kExitStopped;
    } catch (const std::system_error& error) {
        // What std::thread throws when a thread cannot start: a limit on processes, or memory
        // for its stack.
        if (error.code() != std::errc::resource_unavailable_try_again) {
            // A bare throw rethrows the same object, so the caller sees the original type and
            // error code.
            throw;
        }
        printLine("A thread to " + std::string(task) +
                      " the maps cannot be started: the system's limit on threads or on memory "
                      "is reached!",
                  2);
        return kExitStopped;
    }
}

// reason is taken by value so that its first letter can be raised in place. An empty reason gives
// the message, then a line holding three spaces and ".".
std::string withReason(const std::string& message, std::string reason) {
    if (!reason.empty()) {
        // The char goes through unsigned char first, because std::toupper is undefined for
        // negative values other than EOF.
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    }
    return message + "\n   " + reason + ".";
}

void printLine(std::string_view text, int lineEnds) {
    std::string line(text);
    line.append(static_cast<std::size_t>(lineEnds), '\n');
    platform::writeToConsole(line);
}

// A series held in one band file is named by that file, ahead of any folder.
std::string placeOfSeries(const MapSeries& series) {
    if (!series.bandFile().empty()) {
        return "the file " + inQuotes(series.bandFile());
    }
    std::string folder = series.folder();
    if (folder.empty()) {
        return "the current path";
    }
    // Trailing slashes are dropped, but a lone "/" is kept: "maps//" becomes "maps".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return "the folder " + inQuotes(folder);
}

platform::Status checkMapCount(const MapSeries& series) {
    if (series.mapCount() < 2) {
        return platform::Failure{"   WARNING: Less than two " + series.mapKind() + " in " +
                                 placeOfSeries(series) + "!!"};
    }
    return {};
}

void printMapReport(const MapSeries& series) {
    printLine("   There are " + std::to_string(series.mapCount()) + " " + series.mapKind() +
              " in " + placeOfSeries(series) + ".");
    for (const auto& name : series.mapNames()) {
        printLine(name);
    }
    // A folder's data file is the "SequenceMap.dat" everyone expects; any other is named.
    const std::string data = series.dataPath();
    // The data file counts as the usual one either as "<dir>/" followed by kSequenceFileName or as
    // the bare name, which is what a series in the current path gives.
    if (!data.ends_with("/" + std::string(kSequenceFileName)) && data != kSequenceFileName) {
        printLine("   The data file of this series is " + inQuotes(data) + ".");
    }
    printLine("");
}

std::string costLine(std::uint32_t start, std::uint32_t end) {
    // Unsigned subtraction wraps, so a counter that rolled over still gives the true gap. Start
    // 4294967000 and end 500 give 796 ms. A gap of 61234 gives 1 min, then 1234 / 1000 = 1 sec,
    // then 234 ms.
    auto elapsed = static_cast<std::int32_t>(end - start);
    return "   - OK - Cost time: " + std::to_string(elapsed / 60000) + "min" +
           std::to_string(elapsed % 60000 / 1000) + "sec" + std::to_string(elapsed % 1000) + "ms";
}

void printCostLine(std::uint32_t start, std::uint32_t end, int lineEnds) {
    printLine(costLine(start, end), lineEnds);
}

std::string aboutBanner() {
    // MAPLOOM_VERSION has to be a string literal, since it is joined to the text around it by
    // literal concatenation.
    return "   maploom " MAPLOOM_VERSION
           ": step-by-step animations of land-use and land-cover change.\n"
           "   It orders the pixels that change between consecutive categorical maps.\n"
           "   Documentation: the README.md that comes with maploom.\n"
           "   Problems: report them on the maploom issue tracker, with the messages above.";
}

void printBanner(int leadingLineEnds) {
    printLine(std::string(static_cast<std::size_t>(leadingLineEnds), '\n') + aboutBanner());
}

std::string versionLine(std::string_view program) {
    return std::string(program) + " (maploom) " MAPLOOM_VERSION;
}

}  // namespace common
