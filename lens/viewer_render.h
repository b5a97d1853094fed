// Drawing the viewer window: the picture of the pair on show, scaled to the window, and the
// band with the commentary of the pair's later map. Draws only what has been marked.
#pragma once

#include <cstdint>
#include <span>

#include "lens/picture_view.h"
#include "lens/sequence_viewer.h"
#include "platform/canvas.h"
#include "platform/window.h"
#include "series/commentary_lines.h"
#include "series/text_pen.h"

namespace lens {

// What the window shows besides the picture, and what must be drawn again. The key commands
// and the window's events mark; render clears a mark when it draws that part.
struct ViewerDisplay {
    bool imageDirty = true;
    bool pixelsDirty = false;  // only some pixels of the picture changed (PictureOnShow::changed)
    bool commentaryDirty = true;
    bool overlaysDirty = false;  // what is drawn over the picture changed
    bool overlaysShown = true;   // the years, the progress bar and the readout
    bool legendShown = false;    // the key to the classes of maps from a GIS
    bool commentaryShown = false;
    bool commentaryReversed = false;  // white text on a black band

    void markAll() { imageDirty = commentaryDirty = true; }
};

// The commentary font.
using CommentaryFont = series::TextPen;

// The picture the window shows (the viewer's still image or a frame of the growth, of the
// viewer's size), how much of it, and which of its pixels changed since it was last drawn.
struct PictureOnShow {
    const platform::PixelBuffer& picture;
    const PictureView& view;
    std::span<const std::int32_t> changed;  // indices column + width * rowFromTop
    // The picture's pixels that show a change (series::ChangeMask), kept visible when the
    // picture is shrunk; empty for none.
    std::span<const std::uint8_t> changes = {};
    // The size of the maps, in whose pixels the view zooms and the picture is placed; the
    // picture's own size when empty. A picture shrunk from larger maps takes their place.
    PictureSize map = {};
    // Sharp on a picture shrunk from larger maps: the map pixels `mapPartAt` under the window
    // (SequenceViewer::mapWindow), drawn in place of the picture; null for none.
    const platform::PixelBuffer* mapPart = nullptr;
    platform::Rect mapPartAt = {};

    PictureSize mapSize() const {
        return map.width > 0 ? map : PictureSize{picture.width, picture.height};
    }
};

class PictureOverlays;
struct OverlayContent;
struct OverlayFont;

// What to draw over the picture, and the overlays that remember what they covered.
struct OverlaysOnShow {
    PictureOverlays& overlays;
    const OverlayContent& content;
    const OverlayFont& font;
};

// The commentary line of the pair's later map, map currentPair + 1; null when the file has no
// line for it.
const series::CommentaryLine* laterMapLine(const SequenceViewer& viewer);

// Draws into `canvas` (the client area of a window whose outer size is `outer`) what `display`
// marks: the picture when imageDirty (only its changed pixels when just pixelsDirty), the band
// when commentaryDirty and the commentary is shown. Fitted, the picture goes to its placement,
// averaged (but a window pixel over changing pixels shows the darkest of them, so that no
// change fades away), and nothing around it is painted, so that area keeps what it held; zoomed, it
// fills the window below the band (black where it does not reach), sharp when the maps' pixels
// are enlarged (from shown.mapPart when the picture is shrunk from larger maps). The
// band is the width of the window, 55 rows, white with black text or, when reversed, black
// with white text; a coloured piece gets a box of its colour 3 pixels wider than its text on
// each side; `line` is the commentary line the band shows (none when null). `overlays`, when
// given, are drawn over the part of the window that shows the picture whenever the picture is
// drawn or overlaysDirty is marked. Returns whether anything was drawn.
bool render(const series::CommentaryLine* line, ViewerDisplay& display, platform::Canvas& canvas,
            platform::Size outer, const CommentaryFont& font, const PictureOnShow& shown,
            const OverlaysOnShow* overlays = nullptr);

}  // namespace lens
