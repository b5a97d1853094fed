// lens: shows, pair by pair, in which order the pixels of consecutive maps in a folder change,
// as "SequenceMap.dat" records it.
#include "common/command_line.h"
#include "common/console_report.h"
#include "lens/key_map.h"
#include "lens/viewer_session.h"
#include "series/viewer_front_end.h"

namespace {

constexpr std::string_view kPurpose =
    "Shows, pair by pair, in which order the pixels of the maps of the series change,\n"
    "as \"SequenceMap.dat\" records it, and plays their growth in a window.";

}  // namespace

int main(int argc, char** argv) {
    const std::string keys = lens::keyGuideText();
    const common::ProgramDescription program = {"lens", kPurpose, {}, {}, keys};
    const common::ProgramStart start = common::startProgram(argc, argv, program);
    if (start.answered) {
        return *start.answered;
    }
    const int status = common::runWithinMemory(
        "show", [&] { return series::runViewerFrontEnd(start.series, lens::showInWindow); });
    common::pauseAtEnd(start.line);
    return status;
}
