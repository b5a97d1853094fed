// lens: shows, pair by pair, in which order the pixels of consecutive maps in the current
// folder change, as "SequenceMap.dat" records it.
#include <span>

#include "common/command_line.h"
#include "lens/viewer_session.h"
#include "platform/console.h"
#include "series/viewer_front_end.h"

namespace {

constexpr const char* kPurpose =
    "Shows, pair by pair, in which order the pixels of the maps \"[map]*.bmp\" of the current\n"
    "folder change, as \"SequenceMap.dat\" records it, and plays their growth in a window.";

}  // namespace

int main(int argc, char** argv) {
    const std::span<const common::CommandLineOption> noOptions;
    common::CommandLine line = common::parseCommandLine(argc, argv, noOptions);
    int answered = common::answerCommandLine(line, "lens", kPurpose, noOptions);
    if (answered >= 0) {
        return answered;
    }
    int status = series::runViewerFrontEnd("", lens::showInWindow);
    platform::pauseForKey();
    return status;
}
