// Legend files a GIS writes beside its maps, read into a Legend:
//
// - a QGIS style (".qml") of a raster layer: a paletted renderer ("Paletted/Unique values",
//   one paletteEntry per value) or a single-band pseudocolour renderer whose colour ramp is
//   EXACT (one item per value); other renderers give no colour per class and are refused;
// - a CSV table (",", or ";" when the header holds one) whose header names a value column
//   ("value", "class_id", "class", "code", "id"...) and a colour column ("color", "colour",
//   "hex"... holding "#rrggbb" or "r,g,b"), or three columns "r", "g", "b" ("red", "green",
//   "blue"), and optionally a name column ("name", "label", "description"...). The first
//   column of each kind counts, so MapBiomas's "Description" names its classes in English.
//
// Both parsers take the whole text and fail with a reason naming the line that does not
// parse; they never read past the text, whatever it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/legend.h"
#include "common/raster_image.h"
#include "platform/result.h"

namespace common {

platform::Result<Legend> parseQgisStyle(std::string_view text, std::string source);

// Whether the first line of `text` is the header of a legend table as above. A CSV file beside
// the maps that is not one is some other table of the user's and is left alone.
bool isLegendTable(std::string_view text);
platform::Result<Legend> parseLegendTable(std::string_view text, std::string source);

// "#rrggbb" (an alpha byte after it is ignored) or "r,g,b" (an alpha after it is ignored), with
// spaces around allowed; nothing when the text is neither.
std::optional<ColorPixel> parseColour(std::string_view text);

}  // namespace common
