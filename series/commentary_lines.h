// The commentary of each map, parsed from "Commentary.txt" into coloured segments.
//
// A line reads "[N]text": everything up to the first "]" is the tag, whose first character is
// skipped and whose rest is read as a decimal number (as atoi reads it); the line belongs to map
// N, counted from 1. Inside the text, "<RGB(r,g,b)" opens a coloured piece that runs up to the
// next ">"; the window draws a box of that colour behind it, so a line can carry a legend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "series/commentary_reader.h"

namespace series {

struct RgbColour {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;

    // White means "no highlight box".
    bool isWhite() const { return red == 255 && green == 255 && blue == 255; }
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// The width in pixels of a text in the commentary font; the window side provides it.
using TextMeasure = std::function<std::int32_t(std::string_view)>;

struct CommentarySegment {
    std::int32_t width = 0;  // measured when the line is parsed
    RgbColour colour;
    std::string text;
};

// The segments of one map's line, in order; a line may have none (an empty text after its tag).
using CommentaryLine = std::vector<CommentarySegment>;

// One entry per map, empty when the file has no line for that map.
using CommentaryLines = std::vector<std::optional<CommentaryLine>>;

// Reads a decimal number as atoi does: leading white space, an optional sign, digits up to the
// first other character; no digits give 0. Numbers beyond 32 bits are clamped to the nearest
// 32-bit value instead of overflowing.
std::int32_t readDecimal(std::string_view text);

// Reads the three numbers between "<RGB(" and ")": red up to the first comma, green up to the
// next, blue from the rest; a missing comma makes that component 0 and leaves the text for the
// next one. Each value keeps its low 8 bits (256 gives 0, -1 gives 255).
RgbColour readColour(std::string_view text);

inline constexpr std::string_view kColourTagOpen = "<RGB(";

// The values of a colour tag as it stands from "<RGB(" to its ")": "255,0,0" of "<RGB(255,0,0)".
std::string_view colourValues(std::string_view tag);

// The first colour tag of a line's text after its tag (as splitSegments reads it) whose colour
// is not three whole numbers from 0 to 255 (spaces around each allowed), as it stands from
// "<RGB(" to its ")"; empty when every tag reads so. Such a tag is still read by readColour's
// rules, which files written for them rely on; the programs only say which colour it gives, so
// that a typing slip does not pass unseen.
std::string_view firstOddColourTag(std::string_view body);

// Splits the text after a line's tag into plain (white) and coloured segments, measuring each.
CommentaryLine splitSegments(std::string_view body, const TextMeasure& measure);

// Stores `line` for its map when it has a tag, its number names one of the maps and that map
// has no line yet (the first line of a number wins); other lines are skipped silently.
void addCommentaryLine(std::string_view line, const TextMeasure& measure, CommentaryLines& lines);

// Parses the next `lineCount` lines of the reader (its countLines(), so the whole file) into
// the lines of `mapCount` maps.
CommentaryLines readCommentaryLines(CommentaryReader& reader, std::int32_t lineCount,
                                    std::int32_t mapCount, const TextMeasure& measure);

}  // namespace series
