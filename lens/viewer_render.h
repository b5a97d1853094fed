// Drawing the viewer window: the picture of the pair on show, scaled to the window, and the
// band with the commentary of the pair's later map. Draws only what has been marked.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "lens/picture_view.h"
#include "lens/sequence_viewer.h"
#include "platform/canvas.h"
#include "platform/window.h"
#include "series/commentary_lines.h"

namespace lens {

// What the window shows besides the picture, and what must be drawn again. The key commands
// and the window's events mark; render clears a mark when it draws that part.
struct ViewerDisplay {
    bool imageDirty = true;
    bool pixelsDirty = false;  // only some pixels of the picture changed (PictureOnShow::changed)
    bool commentaryDirty = true;
    bool commentaryShown = false;
    bool commentaryReversed = false;  // white text on a black band

    void markAll() { imageDirty = commentaryDirty = true; }
};

// The commentary font: the width of a text, and drawing a text with the top of its line at
// (x, y) in a colour, leaving the pixels between the glyphs as they are.
struct CommentaryFont {
    series::TextMeasure measure;
    std::function<void(platform::Canvas&, std::int32_t x, std::int32_t y, std::string_view text,
                       platform::Colour colour)>
        draw;
};

// The picture the window shows (the viewer's still image or a frame of the growth, of the
// viewer's size), how much of it, and which of its pixels changed since it was last drawn.
struct PictureOnShow {
    const platform::PixelBuffer& picture;
    const PictureView& view;
    std::span<const std::int32_t> changed;  // indices column + width * rowFromTop
    // The picture's pixels that show a change (series::ChangeMask), kept visible when the
    // picture is shrunk; empty for none.
    std::span<const std::uint8_t> changes = {};
};

// The commentary line of the pair's later map, map currentPair + 1; null when the file has no
// line for it.
const series::CommentaryLine* laterMapLine(const SequenceViewer& viewer);

// Draws into `canvas` (the client area of a window whose outer size is `outer`) what `display`
// marks: the picture when imageDirty (only its changed pixels when just pixelsDirty), the band
// when commentaryDirty and the commentary is shown. Fitted, the picture goes to its placement,
// averaged (but a window pixel over changing pixels shows the darkest of them, so that no
// change fades away), and nothing around it is painted, so that area keeps what it held; zoomed, it
// fills the window below the band (black where it does not reach), sharp when enlarged. The
// band is the width of the window, 55 rows, white with black text or, when reversed, black
// with white text; a coloured piece gets a box of its colour 3 pixels wider than its text on
// each side; `line` is the commentary line the band shows (none when null). Returns whether
// anything was drawn.
bool render(const series::CommentaryLine* line, ViewerDisplay& display, platform::Canvas& canvas,
            platform::Size outer, const CommentaryFont& font, const PictureOnShow& shown);

}  // namespace lens
