// The commentary band of a film laid out to fit its width: the segments broken into words and
// wrapped onto at most two lines, a legend's swatch kept on the line of the word after it, and
// what fits on neither line cut, with "..." to say so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "series/commentary_lines.h"

namespace reel {

inline constexpr std::int32_t kCaptionMaxLines = 2;

// One piece of a caption line: a word with the spaces after it, or a coloured segment whole.
struct CaptionPiece {
    std::string text;
    std::int32_t x = 0;  // from the left end of the line
    std::int32_t width = 0;
    series::RgbColour colour;  // white: plain text; otherwise a swatch behind the text
};

using CaptionRows = std::vector<std::vector<CaptionPiece>>;

// Lays out `line` in `available` pixels, measuring texts with `measure`; one row at least.
CaptionRows layOutCaption(const series::CommentaryLine& line, std::int32_t available,
                          const std::function<std::int32_t(std::string_view)>& measure);

}  // namespace reel
