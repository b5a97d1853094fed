// The readout of the map pixel under the pointer: where it is, its class in both maps of the
// pair on show, and its order value. Columns count from the left and rows from the top, both
// from 0, as GIS software counts a raster's pixels.
//
// A class of a BMP series is shown by its colour, which is the class. A class of maps from a GIS
// (class values, drawn in a legend's colours) is shown by the colour it is drawn in and its
// name and value, as `ClassNames` tells them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/legend_drawing.h"
#include "lens/picture_overlays.h"
#include "lens/picture_view.h"
#include "lens/sequence_viewer.h"
#include "platform/canvas.h"

namespace lens {

struct MapPixel {
    std::int32_t column = 0;
    std::int32_t row = 0;  // from the top
    friend bool operator==(const MapPixel&, const MapPixel&) = default;
};

// How a class of the maps as read (its colour: common/gdal_map.h) is shown: the colour it is
// drawn in and the words for it, "Forest Formation (3)", "class 33" or "no data".
struct ShownClass {
    platform::Colour drawn;
    std::string words;
};
// The way a colour of the maps is shown; none when the maps' colours are their own classes.
using ClassNames = std::function<std::optional<ShownClass>(platform::Colour)>;

// The ClassNames of the classes of `drawing`; empty when it draws every class in its own colour.
// The words of a class the legend names are its name and value; of one it does not, the value;
// of NoData, which it leaves out, "no data".
ClassNames classNamesOf(const common::ClassDrawing& drawing);

// The map pixel under the window point (x, y) when the whole picture is drawn into `target`
// and the window shows it within `shown`; none outside either.
std::optional<MapPixel> mapPixelAt(platform::Rect target, platform::Rect shown, PictureSize picture,
                                   std::int32_t x, std::int32_t y);

// The readout's lines: "column 12, row 3"; "1990: #1F8D49" and "2000: #D5D5E5" with swatches of
// those colours (with `names`, the classes' words and swatches of their drawn colours:
// "1990: Forest Formation (3)"); then "order value 4: changes at step 5", or "unchanged".
std::vector<ReadoutLine> readoutLines(MapPixel pixel, const SequenceViewer::PixelFacts& facts,
                                      std::string_view earlierMap, std::string_view laterMap,
                                      const ClassNames& names = {});

}  // namespace lens
