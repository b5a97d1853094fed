// All maps of a series must lie on one grid: the size of the first map and, for maps that say
// where they lie, its geotransform and its coordinate system. Every program runs this check on
// the maps' headers before it reads a pixel or writes a file, so that maps of another size,
// moved by a few metres or in another projection stop every program with the same message. A
// series of BMP maps, which say nothing of where they lie, is compared by size alone; a series
// in one file shares the file's grid.
#pragma once

#include <string>

#include "common/map_series.h"
#include "platform/result.h"

namespace common {

// The size of the maps. Fails with the message that stops a program, naming the map at fault:
// "Source Map "<name>" Error!" and why it cannot be read; "Two maps "<first>" & "<name>" have
// different sizes!" and both sizes; or "Two maps "<first>" & "<name>" do not lie on the same
// grid!" and both origins (and pixel sizes), or both coordinate systems by name. Every map is
// compared with the first map, not with its predecessor.
platform::Result<PictureSize> checkSameGrid(const MapSeries& series);

// The places of the maps alone: every map that says where it lies against the first that does,
// with checkSameGrid's message when one differs. Maps whose headers cannot be read and the maps'
// sizes are left to the reading that follows, for a program that reports those itself as it
// reads each pair (weaver names a map it cannot load as the source or the target of its pair).
platform::Status checkSamePlace(const MapSeries& series);

// The name a coordinate system gives itself in its WKT ("WGS 84 / UTM zone 22S"); the empty
// text for none.
std::string coordinateSystemName(const std::string& wkt);

}  // namespace common
