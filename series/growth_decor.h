// What both showing programs draw over the picture of a pair to say where it stands: a label
// with the years of the pair ("1990 → 2000", and more that a program adds) in the bottom-left
// corner, black on a white box, above a thin progress bar along the bottom edge, a dark fill on
// a light track that shows on dark maps and on light ones. reel draws them over its film frames,
// lens over the part of its window that shows the picture; both place them here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace series {

// The face of the label's text; fontconfig gives a metric-compatible one where it is missing.
inline constexpr const char* kLabelFace = "Liberation Sans";
// Between the label's text and the edges of its box, and between the box and the picture's.
inline constexpr std::int32_t kLabelPadding = 4;
// The bar's filled part and the track it fills.
inline constexpr platform::Colour kProgressColour{50, 50, 50};
inline constexpr platform::Colour kProgressTrackColour{230, 230, 230};

// The years of a pair, from the labels of its two maps: "1990 → 2000".
std::string pairLabel(std::string_view earlierMap, std::string_view laterMap);

struct DecorPlaces {
    platform::Rect label;      // the label's box; empty when there is no label
    platform::Rect barFilled;  // the bar's dark part, from the left; empty at 0
    platform::Rect barTrack;   // the rest of the bar; both empty when there is no bar
};

// Where the label and the bar go over `picture`, the rectangle that shows the picture. The
// label's text is `textWidth` pixels wide and `lineHeight` high (a width of 0: no label); its
// box lies kLabelPadding from the left edge and from the bar (or the bottom edge). The bar,
// when `progress` (0 at the start, 1 at the end) is given, runs along the bottom edge, a
// hundred-and-fiftieth of the height thick but at least 2 rows (or the picture's height, if
// less); with `barSteps` above 0 it moves in that many steps rather than smoothly.
DecorPlaces placeDecor(platform::Rect picture, std::int32_t textWidth, std::int32_t lineHeight,
                       std::optional<double> progress, std::int32_t barSteps = 0);

}  // namespace series
