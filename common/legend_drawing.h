// How the showing programs (lens, reel) draw the classes of a series whose maps are class
// values (GeoTIFF bands): each class in its legend colour, NoData as the background.
//
// The legend is the first found of: the colour table (and category names) of the first map's
// raster, which GDAL also reads from a ".aux.xml" beside it; a legend file in the series'
// folder, the one named after a series file first ("lorenco_85a22.qml", "lorenco_85a22.csv"),
// then every other ".qml" and then every other ".csv" whose header makes it a legend table, in
// listing order (common/legend_files.h); else the fixed palette below. Classes the maps use
// that the legend does not list are drawn in the fixed palette, and the report says which.
//
// A series of BMP maps or colour pictures is drawn in its own colours: its colours are its
// classes. Either way the classes are the maps' colours as read (common/gdal_map.h), never the
// legend's, so what weaver orders and what tally checks do not depend on the legend.
//
// Costs: choosing reads every map once, to learn which classes occur (a bit for each of the
// 2^24 class colours, 2 MiB); drawing looks up one colour a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/legend.h"
#include "common/map_series.h"
#include "common/raster_image.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace common {

// What a pixel that shows no class (NoData) is drawn in: the ground of the picture.
inline constexpr ColorPixel kBackgroundColour{255, 255, 255};

// The colour class value `value` has in the maps as read (common/gdal_map.h): its low 24 bits.
ColorPixel classColourOfValue(std::int64_t value);

// Colour `index` of the fixed palette: colours of strong contrast to one another and to the
// grey levels and the white background, then further hues spread around the colour circle.
ColorPixel fixedPaletteColour(std::size_t index);

// The colour each class colour of the maps is drawn in; a colour it does not know is drawn as
// it is.
class ClassColours {
  public:
    // True when every class is drawn in its own colour.
    bool empty() const { return drawn_.empty(); }
    void set(ColorPixel classColour, ColorPixel drawn) { drawn_[keyOf(classColour)] = drawn; }
    ColorPixel drawn(ColorPixel classColour) const;
    // Recolours three bytes blue, green, red in place.
    void paintPixel(std::uint8_t* blueGreenRed) const;
    // Recolours every pixel of `picture` (4 bytes a pixel) in place.
    void paint(platform::PixelBuffer& picture) const;

  private:
    static std::uint32_t keyOf(ColorPixel colour) {
        return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
    }

    std::unordered_map<std::uint32_t, ColorPixel> drawn_;
};

struct ClassDrawing {
    ClassColours colours;
    // Every class the maps use, NoData left out, by ascending value: its drawn colour and its
    // name (empty when the legend gives none).
    std::vector<LegendEntry> classes;
    // The lines that tell the person which legend is used and what it lacks.
    std::vector<std::string> report;
};

// Chooses the legend of `series` and reads which classes its maps use. Fails, naming the file
// and why, when a legend file does not parse or a map cannot be read.
platform::Result<ClassDrawing> chooseClassDrawing(const MapSeries& series);

}  // namespace common
