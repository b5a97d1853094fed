// tally: checks that the maps of a folder load and share one size, that "SequenceMap.dat" fits
// them pixel for pixel, and which maps have a valid annotation.
#include "common/command_line.h"
#include "common/console_report.h"
#include "tally/checker_driver.h"

namespace {

constexpr common::ProgramDescription kProgram = {
    "tally",
    "Checks the maps of the series, its \"SequenceMap.dat\" against them, and their\n"
    "annotations \"[annotation]*.bmp\"; changes no file.",
    {}};

}  // namespace

// Standard input stays the terminal throughout (the data file has a stream of its own), so
// the pause needs no reattaching, and a run with redirected input ends without waiting.
int main(int argc, char** argv) {
    const common::ProgramStart start = common::startProgram(argc, argv, kProgram);
    if (start.answered) {
        return *start.answered;
    }
    const int status =
        common::runWithinMemory("check", [&] { return tally::runChecker(start.series); });
    common::pauseAtEnd(start.line);
    return status;
}
