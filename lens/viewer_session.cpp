#include "lens/viewer_session.h"

#include "common/console_report.h"
#include "lens/viewer_loop.h"
#include "platform/font.h"

namespace lens {
namespace {

// An error box without owner, or the console when no box can be shown (no display at all).
void reportError(const std::string& message) {
    if (!platform::showMessageBox(platform::MessageIcon::kError, kErrorCaption, message)) {
        common::printLine(message);
    }
}

platform::Result<std::unique_ptr<platform::Window>> openViewerWindow(const std::string& title) {
    return platform::openWindow(title, kWindowClientArea);
}

CommentaryFont commentaryFont(const platform::Font& font) {
    return {[&font](std::string_view text) { return font.measure(text); },
            [&font](platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                    platform::Colour colour) { font.draw(canvas, x, y, text, colour); }};
}

}  // namespace

bool showInWindow(series::SequenceViewer& viewer) {
    auto window = openViewerWindow(viewer.statusLine());
    if (!window) {
        reportError("The viewer window cannot be opened: " + window.reason());
        return false;
    }
    auto font = platform::Font::open(kCommentaryFace, kCommentaryLineHeight);
    if (!font) {
        reportError(font.reason());
        return false;
    }
    const CommentaryFont hooks = commentaryFont(**font);
    viewer.readCommentary(hooks.measure);
    ViewerDisplay display;
    display.commentaryShown = viewer.hasCommentary();
    ViewerLoop loop(viewer, display, hooks, std::move(*window), openViewerWindow);
    return loop.run();
}

}  // namespace lens
