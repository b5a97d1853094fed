/*
 * Wraps a font's measure and draw calls as pen hooks; the lambdas hold a reference to the font,
 * not a copy.
 */
#include "series/text_pen.h"

namespace series {

TextPen penOf(const platform::Font& font) {
    return {[&font](std::string_view text) { return font.measure(text); },
            [&font](platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                    platform::Colour colour) { font.draw(canvas, x, y, text, colour); }};
}

}  // namespace series
