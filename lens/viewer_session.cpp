#include "lens/viewer_session.h"

#include "lens/sequence_viewer.h"
#include "lens/viewer_loop.h"
#include "lens/window_opening.h"
#include "platform/font.h"
#include "series/viewer_front_end.h"

namespace lens {
namespace {

platform::Result<std::unique_ptr<platform::Window>> openViewerWindow(const std::string& title) {
    return openTryingTwice(
        [](const std::string& text) { return platform::openWindow(text, kWindowClientArea); },
        title);
}

CommentaryFont commentaryFont(const platform::Font& font) {
    return {[&font](std::string_view text) { return font.measure(text); },
            [&font](platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                    platform::Colour colour) { font.draw(canvas, x, y, text, colour); }};
}

}  // namespace

platform::Status showInWindow(series::SeriesData& data) {
    SequenceViewer viewer(data);
    if (platform::Status shown = viewer.showPair(0); !shown) {
        return platform::Failure{shown.reason() + "\n" + series::kRunTallyHint};
    }
    auto window = openViewerWindow(viewer.statusLine());
    if (!window) {
        return platform::Failure{"The viewer window cannot be opened: " + window.reason()};
    }
    auto font = platform::Font::open(kCommentaryFace, kCommentaryLineHeight);
    if (!font) {
        return platform::Failure{font.reason()};
    }
    const CommentaryFont hooks = commentaryFont(**font);
    data.readCommentary(hooks.measure);
    ViewerDisplay display;
    display.commentaryShown = data.hasCommentary();
    ViewerLoop loop(viewer, display, hooks, std::move(*window), openViewerWindow);
    return loop.run();
}

}  // namespace lens
