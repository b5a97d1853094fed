// The legend both showing programs can draw over the picture of a series: a swatch of the colour
// each class is drawn in and its name (its value when the legend names none), black on a white
// box in the bottom-right corner, in as many columns as its height asks for. lens shows it on a
// key, reel on an option.
//
// It lists the classes of common::ClassDrawing, which a series of class values has (GeoTIFF
// bands: their colours are the legend's or the fixed palette's, so the person needs the key to
// read them). A series of BMP maps or colour pictures has none: its colours are its classes, and
// "Commentary.txt" can name them.
//
// The box keeps clear of the year label and the progress bar (series/growth_decor.h) and of a
// band along the top; when the classes do not all fit, the last place says "+N more".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/legend_drawing.h"
#include "platform/canvas.h"
#include "series/growth_decor.h"
#include "series/text_pen.h"

namespace series {

// One line of a legend: a swatch of `swatch`, when given, before the text.
struct LegendLine {
    std::string text;
    std::optional<platform::Colour> swatch;
    friend bool operator==(const LegendLine&, const LegendLine&) = default;
};

// The lines of the classes of `drawing`, by ascending value; none for a series without classes.
std::vector<LegendLine> legendLines(const common::ClassDrawing& drawing);

// Where the legend may go over `picture`: right of the label's box and above the bar that
// `decor` places, below the `keptAtTop` rows of a band over the picture's top, kLabelPadding
// from each.
platform::Rect legendRoom(platform::Rect picture, const DecorPlaces& decor,
                          std::int32_t keptAtTop = 0);

struct PlacedLegendLine {
    LegendLine line;
    std::int32_t x = 0;  // the swatch's left edge, or the text's when there is none
    std::int32_t y = 0;  // the top of the line
    friend bool operator==(const PlacedLegendLine&, const PlacedLegendLine&) = default;
};

struct LegendLayout {
    platform::Rect box;  // empty: no legend
    std::vector<PlacedLegendLine> lines;
    std::int32_t lineHeight = 0;
    std::size_t hidden = 0;  // the classes "+N more" stands for
};

// Lays `lines` out in the bottom-right corner of `room`: as many rows as fit its height (no
// more than there are lines), kLabelPadding around them, columns filled top to bottom and
// placed left to right, twice the padding apart. When the columns are wider than the room, the
// columns that fit are kept and the last place of the last one says "+N more" for the rest.
// A room too small for one line and its padding gets no legend.
LegendLayout layOutLegend(const std::vector<LegendLine>& lines, platform::Rect room,
                          std::int32_t lineHeight, const TextMeasure& measure);

// Draws `layout`: its white box, each swatch with a dark edge (so that a white or very light
// class shows on the white box) and each text in black.
void drawLegend(platform::Canvas& canvas, const LegendLayout& layout, const TextPen& pen);

// A swatch of `colour` for a line `lineHeight` high whose top is at y, and how much room it
// takes before the text: the line's height and the padding.
void drawSwatch(platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t lineHeight,
                platform::Colour colour);
inline std::int32_t swatchAdvance(std::int32_t lineHeight) {
    return lineHeight + kLabelPadding;
}

}  // namespace series
