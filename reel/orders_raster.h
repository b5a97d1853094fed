// reel orders.tif: the order values of a series as a GeoTIFF a GIS reads, so that its users can
// style, query or animate the growth in their own tool. Band p (from 1) holds pair p, described
// "1985 -> 1986" after the maps' labels: on every pixel that changes in the pair its order value
// as "SequenceMap.dat" holds it (0 for the first pixels of a patch that grows from nothing, then
// the steps), and NoData (-1) on every other pixel. The raster lies where the maps lie (their
// geotransform and coordinate system); a series of BMP maps, which do not say, gives a raster
// without a georeference. Row 0 of the raster is the top row of the maps.
//
// Each pair's record is checked against its maps as the films check it before its band is
// written: data left from other maps is refused with the checker's report.
//
// Memory: 4 bytes a map pixel for the band being written, the pair's growth frame while it is
// checked, and the writer's blocks of one band, whatever the number of pairs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"
#include "series/series_data.h"

namespace reel {

// The NoData value of every band: no order value is negative.
inline constexpr std::int32_t kNoOrderValue = -1;

// The metadata item an order raster carries, by which a later run knows it may replace the file.
inline constexpr const char* kOrderRasterMarkName = "MAPLOOM_CONTENT";
inline constexpr const char* kOrderRasterMarkValue = "order values written by reel";

// Writes the raster to `output` through a temporary file that takes its name only when
// complete. An existing `output` is replaced only when reel wrote it as such a raster before;
// any other file there is refused and kept. The sidecars of the raster replaced (".aux.xml",
// ".ovr") are removed.
platform::Status writeOrderRaster(series::SeriesData& series, const std::string& output);

}  // namespace reel
