#include "lens/viewer_commands.h"

#include <algorithm>
#include <sstream>

#include "common/console_report.h"

namespace lens {
namespace {

// Reads the record of `pair` and composes its image again, even when it is already on show.
platform::Status goToPair(std::int32_t pair, SequenceViewer& viewer, ViewerDisplay& display,
                          platform::Window& window) {
    display.markAll();
    platform::Status shown = viewer.showPair(pair);
    window.setTitle(viewer.windowTitle());
    return shown;
}

platform::Status toggleConstantPixels(SequenceViewer& viewer, ViewerDisplay& display,
                                      platform::Window& window) {
    platform::Status shown = viewer.setConstantPixels(!viewer.constantPixelsOn());
    window.setTitle(viewer.windowTitle());
    display.imageDirty = true;
    return shown;
}

// The picture moves when the band comes or goes, so the whole window is cleared first.
void toggleCommentary(const SequenceViewer& viewer, ViewerDisplay& display,
                      platform::Window& window) {
    if (!viewer.data().hasCommentary()) {
        return;
    }
    window.canvas().clear(platform::kBlack);
    display.commentaryShown = !display.commentaryShown;
    display.markAll();
}

void reverseCommentary(ViewerDisplay& display) {
    if (display.commentaryShown) {
        display.commentaryReversed = !display.commentaryReversed;
        display.commentaryDirty = true;
    }
}

}  // namespace

platform::Status runKeyCommand(Command command, SequenceViewer& viewer, ViewerDisplay& display,
                               platform::Window& window) {
    const std::int32_t pair = viewer.currentPair();
    switch (command) {
        case Command::kHelp:
            window.showMessage(platform::MessageIcon::kInformation, "HELP", helpText());
            return {};
        case Command::kReverseCommentary:
            reverseCommentary(display);
            return {};
        case Command::kToggleConstantPixels:
            return toggleConstantPixels(viewer, display, window);
        case Command::kToggleCommentary:
            toggleCommentary(viewer, display, window);
            return {};
        case Command::kNextPair:
            if (pair < viewer.mapCount() - 2) {
                return goToPair(pair + 1, viewer, display, window);
            }
            return {};
        case Command::kPreviousPair:
            return goToPair(std::max(pair - 1, 0), viewer, display, window);
        default:
            return {};
    }
}

// The guide's lines, "   [H] for help" and so on; the banner's four lines become paragraphs:
// two line ends after the first two, three after the third, none after the last.
std::string helpText() {
    std::string text = "Press the key\n";
    for (const GuideLine& line : keyGuide()) {
        text += "   " + std::string(line.keys) + " " + std::string(line.does) + "\n";
    }
    text += "\n\n";
    std::istringstream banner(common::aboutBanner());
    const char* breaks[] = {"\n\n", "\n\n", "\n\n\n", ""};
    std::string line;
    for (const char* lineBreak : breaks) {
        if (std::getline(banner, line)) {
            text += line + lineBreak;
        }
    }
    return text;
}

}  // namespace lens
