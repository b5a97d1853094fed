// The readout of the map pixel under the pointer: where it is, its class in both maps of the
// pair on show, and its order value. Columns count from the left and rows from the top, both
// from 0, as GIS software counts a raster's pixels.
//
// A class is shown by its colour; a class name appears when a `ClassNames` lookup knows the
// colour (a legend that comes with the maps), and is left out otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The name of the class of a colour, when one is known.
using ClassNames = std::function<std::optional<std::string>(platform::Colour)>;

// The map pixel under the window point (x, y) when the whole picture is drawn into `target`
// and the window shows it within `shown`; none outside either.
std::optional<MapPixel> mapPixelAt(platform::Rect target, platform::Rect shown, PictureSize picture,
                                   std::int32_t x, std::int32_t y);

// The readout's lines: "column 12, row 3"; "1990: #1F8D49" and "2000: #D5D5E5" with swatches of
// those colours (a known class name before the colour: "1990: Forest #1F8D49"); then
// "order value 4: changes at step 5", or "unchanged".
std::vector<ReadoutLine> readoutLines(MapPixel pixel, const SequenceViewer::PixelFacts& facts,
                                      std::string_view earlierMap, std::string_view laterMap,
                                      const ClassNames& names = {});

}  // namespace lens
