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
    window.setTitle(viewer.statusLine());
    return shown;
}

platform::Status toggleConstantPixels(SequenceViewer& viewer, ViewerDisplay& display,
                                      platform::Window& window) {
    platform::Status shown = viewer.setConstantPixels(!viewer.constantPixelsOn());
    window.setTitle(viewer.statusLine());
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

platform::Status runKeyCommand(char character, SequenceViewer& viewer, ViewerDisplay& display,
                               platform::Window& window) {
    const std::int32_t pair = viewer.currentPair();
    switch (character) {
        case 'h':
            window.showMessage(platform::MessageIcon::kInformation, "HELP", helpText());
            return {};
        case 'r':
            reverseCommentary(display);
            return {};
        case 's':
            return toggleConstantPixels(viewer, display, window);
        case 't':
            toggleCommentary(viewer, display, window);
            return {};
        case 'x':
            if (pair < viewer.mapCount() - 2) {
                return goToPair(pair + 1, viewer, display, window);
            }
            return {};
        case 'z':
            return goToPair(std::max(pair - 1, 0), viewer, display, window);
        default:
            return {};
    }
}

// The banner's four lines become paragraphs: two line ends after the first two, three after
// the third, none after the last.
std::string helpText() {
    std::string text =
        "Press the key\n"
        "   [H] for help\n"
        "   [Z]/[X] to turn to the previous/next map\n"
        "   [R] to reverse the color of the commentary (probably including the legend)\n"
        "   [S] to show/hide constant pixels, annotations and static elements (e.g., north "
        "arrow and scale bar)\n"
        "   [Space] to play/pause the growth of the pair on show, pair after pair\n"
        "   [.]/[,] to show the next/previous step of the growth\n"
        "   [+]/[-] to play faster/slower\n"
        "   [G] to go back to the grey picture of the order\n"
        "   the mouse wheel to zoom in/out about the pointer, dragging to move the map\n"
        "   [F] to show the whole map again\n"
        "   [F1] to open the window anew, [Esc] to quit\n"
        "   [T] to show/hide the commentary\n\n\n";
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
