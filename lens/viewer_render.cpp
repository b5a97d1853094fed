#include "lens/viewer_render.h"

#include <cstddef>

#include "lens/commentary_layout.h"
#include "lens/picture_layout.h"

namespace lens {
namespace {

constexpr std::int32_t kBoxMargin = 3;
constexpr std::int32_t kBoxHeight = 25;

platform::Colour canvasColour(series::RgbColour colour) {
    return {colour.red, colour.green, colour.blue};
}

// The line of the pair's later map, map currentPair + 1; none when the file has no line for it.
const series::CommentaryLine* laterMapLine(const series::SequenceViewer& viewer) {
    const auto map = static_cast<std::size_t>(viewer.currentPair()) + 1;
    const series::CommentaryLines& lines = viewer.commentaryLines();
    return map < lines.size() && lines[map] ? &*lines[map] : nullptr;
}

void drawBand(const series::SequenceViewer& viewer, bool reversed, platform::Canvas& canvas,
              platform::Size outer, const CommentaryFont& font) {
    const platform::Colour band = reversed ? platform::kBlack : platform::kWhite;
    const platform::Colour text = reversed ? platform::kWhite : platform::kBlack;
    canvas.fill({0, 0, outer.width, kBandHeight}, band);
    const series::CommentaryLine* line = laterMapLine(viewer);
    if (line == nullptr) {
        return;
    }
    for (const auto& piece : layOutCommentary(*line, outer.width, font.measure)) {
        if (!piece.colour.isWhite()) {
            canvas.fill({piece.x - kBoxMargin, piece.y, piece.width + 2 * kBoxMargin, kBoxHeight},
                        canvasColour(piece.colour));
        }
        font.draw(canvas, piece.x, piece.y, piece.text, text);
    }
}

}  // namespace

bool render(const series::SequenceViewer& viewer, ViewerDisplay& display, platform::Canvas& canvas,
            platform::Size outer, const CommentaryFont& font) {
    bool drew = false;
    if (display.imageDirty) {
        display.imageDirty = false;
        canvas.drawStretched(
            viewer.composedImage(),
            picturePlacement(outer, viewer.width(), viewer.height(), display.commentaryShown));
        drew = true;
    }
    if (display.commentaryDirty && display.commentaryShown) {
        display.commentaryDirty = false;
        drawBand(viewer, display.commentaryReversed, canvas, outer, font);
        drew = true;
    }
    return drew;
}

}  // namespace lens
