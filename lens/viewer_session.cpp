#include "lens/viewer_session.h"

#include "common/console_report.h"
#include "lens/sequence_viewer.h"
#include "lens/viewer_loop.h"
#include "lens/window_opening.h"
#include "platform/font.h"
#include "series/growth_decor.h"
#include "series/text_pen.h"
#include "series/viewer_front_end.h"

namespace lens {
namespace {

platform::Result<std::unique_ptr<platform::Window>> openViewerWindow(const std::string& title) {
    return openTryingTwice(
        [](const std::string& text) { return platform::openWindow(text, kWindowClientArea); },
        title);
}

}  // namespace

platform::Status showInWindow(series::SeriesData& data) {
    SequenceViewer viewer(data);
    if (platform::Status shown = viewer.showPair(0); !shown) {
        return platform::Failure{shown.reason() + "\n" + series::kRunTallyHint};
    }
    auto window = openViewerWindow(viewer.windowTitle());
    if (!window) {
        return platform::Failure{"The viewer window cannot be opened: " + window.reason()};
    }
    auto font = platform::Font::open(kCommentaryFace, kCommentaryLineHeight);
    if (!font) {
        return platform::Failure{font.reason()};
    }
    const CommentaryFont hooks = series::penOf(**font);
    data.readCommentary(hooks.measure);
    ViewerDisplay display;
    display.commentaryShown = data.hasCommentary();
    // A series drawn in a legend's colours (maps from a GIS) is hard to read without its key;
    // a BMP series is drawn in its own colours and has none.
    display.legendShown = !data.classDrawing().classes.empty();
    ViewerLoop loop(viewer, display, hooks, std::move(*window), openViewerWindow);
    // The viewer works without the years and the readout rather than not at all.
    auto overlayFont = platform::Font::open(series::kLabelFace, kOverlayLineHeight);
    if (overlayFont) {
        loop.showOverlaysWith({series::penOf(**overlayFont), kOverlayLineHeight});
    } else {
        common::printLine("The years and the readout are left out: " + overlayFont.reason());
    }
    return loop.run();
}

}  // namespace lens
