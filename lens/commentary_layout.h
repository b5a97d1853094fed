// How a commentary line is laid out in the band: segment after segment from (10, 5), broken at
// spaces onto a second line, never a third.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "series/commentary_lines.h"

namespace lens {

// One piece of text to draw with its top-left corner at (x, y), `width` pixels wide; a
// coloured piece (colour not white) gets a box of its colour behind it.
struct CommentaryPiece {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::string text;
    series::RgbColour colour;
    friend bool operator==(const CommentaryPiece&, const CommentaryPiece&) = default;
};

// The pieces of `line` for a window `outerWidth` pixels wide (frame included); text may reach
// up to 18 pixels before that width. A segment that fits goes on the current line. One that
// does not fit moves whole to the next line when it has no space; otherwise it is split after
// the last space whose preceding text still fits (its head stays, nothing but a leading space
// when no word fits), and the rest goes whole to the next line, even when it is too wide
// there. What would go below the second line is dropped with everything after it. A coloured
// segment of empty text gives a piece of width 0, whose box is 6 pixels wide; an empty head of a
// split segment and an empty white text give no piece.
std::vector<CommentaryPiece> layOutCommentary(const series::CommentaryLine& line,
                                              std::int32_t outerWidth,
                                              const series::TextMeasure& measure);

}  // namespace lens
