// A font as the showing programs write with it: the width of a text, and drawing a text with
// the top of its line at (x, y) in a colour, leaving the pixels between the glyphs as they are.
// Hooks rather than the font itself, so that layouts and drawings are tested with a made-up
// font of fixed widths.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/font.h"
#include "series/commentary_lines.h"

namespace series {

struct TextPen {
    TextMeasure measure;
    std::function<void(platform::Canvas&, std::int32_t x, std::int32_t y, std::string_view text,
                       platform::Colour colour)>
        draw;
};

// The hooks of `font`, which must outlive the pen.
TextPen penOf(const platform::Font& font);

}  // namespace series
