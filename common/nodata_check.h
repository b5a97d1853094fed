// NoData is a class like any other (common/gdal_map.h), so a series whose maps mark NoData with
// another code from one map to the next (27 in one year, 255 in the next) counts every NoData
// pixel as a change. The programs go on, as the maps ask, but say so where they report the maps.
#pragma once

#include <string>
#include <vector>

#include "common/map_series.h"

namespace common {

// One warning line for each pair of consecutive maps whose NoData codes differ, naming both
// codes and both maps. Maps without NoData, BMP maps, and maps that cannot be read (the map
// check blames them) give none.
std::vector<std::string> noDataChanges(const MapSeries& series);

// Prints the lines of noDataChanges; returns how many there were.
std::size_t printNoDataChanges(const MapSeries& series);

}  // namespace common
