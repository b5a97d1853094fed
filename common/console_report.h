// The console conventions shared by weaver, tally, lens and reel: messages that end in line ends
// (each line end flushes), the map report, cost lines, the about banner and the exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/map_series.h"
#include "platform/text.h"

namespace common {

// 0 after a complete run, 1 after every warning or error stop, as shells and scripts expect.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitStopped = 1;

// Runs a program's work and returns its exit status. When memory runs out (std::bad_alloc), the
// run ends in order instead of aborting: with "There is not enough memory to <task> maps of
// this size!" and kExitStopped, once the unwinding has removed the temporary files of the
// outputs being written (earlier outputs stay as they were). `task` is the program's verb:
// "order", "check", "show", "film". A thread that cannot start (std::system_error of
// std::errc::resource_unavailable_try_again) ends the run in the same order, with "A thread to
// <task> the maps cannot be started: ...".
int runWithinMemory(std::string_view task, const std::function<int()>& work);

// A fixed message, then on its own line, opened by three spaces, the reason as a sentence (its
// first letter raised, a full stop after it): the messages say what failed, then why.
std::string withReason(const std::string& message, std::string reason);

// Prints `text` followed by `lineEnds` line ends.
void printLine(std::string_view text, int lineEnds = 1);

// Where the programs say a series lies: "the current path", or "the folder "<folder>"" when
// the program was given one, or "the file "<file>"" for a series in one raster file.
std::string placeOfSeries(const MapSeries& series);

// Succeeds when the series has at least two maps; otherwise the reason is the warning line
// that says so.
platform::Status checkMapCount(const MapSeries& series);

// The map count line and the names, one per line, then an empty line.
void printMapReport(const MapSeries& series);

// "   - OK - Cost time: <m>min<s>sec<ms>ms" for the time between two tick readings, which may
// have wrapped; no line end.
std::string costLine(std::uint32_t start, std::uint32_t end);
void printCostLine(std::uint32_t start, std::uint32_t end, int lineEnds);

// The about banner: four lines, each opened by three spaces.
std::string aboutBanner();
// `leadingLineEnds` line ends, the banner, one line end.
void printBanner(int leadingLineEnds);

// The version line printed by --version.
std::string versionLine(std::string_view program);

}  // namespace common
