#include "lens/viewer_render.h"

#include <cstddef>

#include "lens/commentary_layout.h"
#include "lens/picture_layout.h"
#include "lens/picture_overlays.h"
#include "series/change_emphasis.h"

namespace lens {
namespace {

constexpr std::int32_t kBoxMargin = 3;
constexpr std::int32_t kBoxHeight = 25;

platform::Colour canvasColour(series::RgbColour colour) {
    return {colour.red, colour.green, colour.blue};
}

void drawBand(const series::CommentaryLine* line, bool reversed, platform::Canvas& canvas,
              platform::Size outer, const CommentaryFont& font) {
    const platform::Colour band = reversed ? platform::kBlack : platform::kWhite;
    const platform::Colour text = reversed ? platform::kWhite : platform::kBlack;
    canvas.fill({0, 0, outer.width, kBandHeight}, band);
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

// Sharp: the picture's pixels as blocks, or the maps' own pixels where the picture is shrunk
// from maps too large to hold and a part of them is at hand.
void drawSharp(platform::Canvas& canvas, const PictureOnShow& shown, platform::Rect target) {
    const PictureSize map = shown.mapSize();
    if (shown.mapPart != nullptr) {
        canvas.drawNearestPart(*shown.mapPart, shown.mapPartAt, map.width, map.height, target);
    } else {
        canvas.drawNearest(shown.picture, target);
    }
}

// The whole picture where the view puts it. Zoomed, the window below the band is cleared
// first, since the picture may not cover it.
void drawPicture(platform::Canvas& canvas, const PictureOnShow& shown, platform::Rect placement,
                 bool commentaryShown) {
    const platform::PixelBuffer& picture = shown.picture;
    const platform::Rect target = shown.view.target(placement, shown.mapSize());
    if (!shown.view.fitted()) {
        const std::int32_t top = commentaryShown ? kBandHeight : 0;
        canvas.fill({0, top, canvas.width(), canvas.height() - top}, platform::kBlack);
    }
    if (shown.view.sharp()) {
        drawSharp(canvas, shown, target);
    } else {
        canvas.drawStretched(picture, target);
        series::keepChangesVisible(canvas, {0, 0, canvas.width(), canvas.height()}, picture,
                                   shown.changes, target);
    }
}

// Only what changed: an averaged picture is averaged again under the changed pixels; a sharp
// one is redrawn where it shows, which costs the canvas and not the picture.
void drawChangedPixels(platform::Canvas& canvas, const PictureOnShow& shown,
                       platform::Rect placement) {
    const platform::PixelBuffer& picture = shown.picture;
    const platform::Rect target = shown.view.target(placement, shown.mapSize());
    if (shown.view.sharp()) {
        drawSharp(canvas, shown, target);
    } else {
        canvas.drawStretchedPixels(picture, target, shown.changed);
        series::keepChangesVisibleOver(canvas, shown.changed, picture, shown.changes, target);
    }
}

}  // namespace

const series::CommentaryLine* laterMapLine(const SequenceViewer& viewer) {
    const auto map = static_cast<std::size_t>(viewer.currentPair()) + 1;
    const series::CommentaryLines& lines = viewer.data().commentaryLines();
    return map < lines.size() && lines[map] ? &*lines[map] : nullptr;
}

bool render(const series::CommentaryLine* line, ViewerDisplay& display, platform::Canvas& canvas,
            platform::Size outer, const CommentaryFont& font, const PictureOnShow& shown,
            const OverlaysOnShow* overlays) {
    bool drew = false;
    const PictureSize map = shown.mapSize();
    const platform::Rect placement = picturePlacement({canvas.width(), canvas.height()}, map.width,
                                                      map.height, display.commentaryShown);
    const platform::Rect target = shown.view.target(placement, map);
    const bool pictureDirty = display.imageDirty || display.pixelsDirty;
    if (overlays != nullptr && display.imageDirty) {
        overlays->overlays.forget();  // the whole picture is drawn over them
    } else if (overlays != nullptr && (pictureDirty || display.overlaysDirty)) {
        overlays->overlays.erase(canvas);
    }
    if (pictureDirty) {
        if (display.imageDirty) {
            drawPicture(canvas, shown, placement, display.commentaryShown);
        } else {
            drawChangedPixels(canvas, shown, placement);
        }
        display.imageDirty = display.pixelsDirty = false;
        // A zoomed picture may reach into the band, which is then drawn again over it.
        display.commentaryDirty |= !shown.view.fitted() && target.y < kBandHeight;
        drew = true;
    }
    if (overlays != nullptr && (pictureDirty || display.overlaysDirty)) {
        const platform::Rect shownPart = platform::intersection(
            target, pictureArea({canvas.width(), canvas.height()}, display.commentaryShown));
        overlays->overlays.draw(canvas, shownPart, overlays->content, overlays->font);
        drew = true;
    }
    display.overlaysDirty = false;
    if (display.commentaryDirty && display.commentaryShown) {
        display.commentaryDirty = false;
        drawBand(line, display.commentaryReversed, canvas, outer, font);
        drew = true;
    }
    return drew;
}

}  // namespace lens
