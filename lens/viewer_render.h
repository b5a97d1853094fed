// Drawing the viewer window: the picture of the pair on show, scaled to the window, and the
// band with the commentary of the pair's later map. Draws only what has been marked.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/window.h"
#include "series/commentary_lines.h"
#include "series/sequence_viewer.h"

namespace lens {

// What the window shows besides the picture, and what must be drawn again. The key commands
// and the window's events mark; render clears a mark when it draws that part.
struct ViewerDisplay {
    bool imageDirty = true;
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

// Draws into `canvas` (the client area of a window whose outer size is `outer`) what `display`
// marks: the composed image at its placement when imageDirty, the band when commentaryDirty
// and the commentary is shown; nothing else is painted, so the area around the picture keeps
// what it held. The band is the width of the window, 55 rows, white with black text or, when
// reversed, black with white text; a coloured piece gets a box of its colour 3 pixels wider
// than its text on each side. Returns whether anything was drawn.
bool render(const series::SequenceViewer& viewer, ViewerDisplay& display, platform::Canvas& canvas,
            platform::Size outer, const CommentaryFont& font);

}  // namespace lens
