// tally: checks that the maps of the current folder load and share one size, that
// "SequenceMap.dat" fits them pixel for pixel, and which maps have a valid annotation.
#include <span>

#include "common/command_line.h"
#include "platform/console.h"
#include "tally/checker_driver.h"

namespace {

constexpr const char* kPurpose =
    "Checks the maps \"[map]*.bmp\" of the current folder, \"SequenceMap.dat\" against them,\n"
    "and their annotations \"[annotation]*.bmp\"; changes no file.";

}  // namespace

// Standard input stays the terminal throughout (the data file has a stream of its own), so
// the pause needs no reattaching, and a run with redirected input ends without waiting.
int main(int argc, char** argv) {
    const std::span<const common::CommandLineOption> noOptions;
    common::CommandLine line = common::parseCommandLine(argc, argv, noOptions);
    int answered = common::answerCommandLine(line, "tally", kPurpose, noOptions);
    if (answered >= 0) {
        return answered;
    }
    int status = tally::runChecker("");
    platform::pauseForKey();
    return status;
}
