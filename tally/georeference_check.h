// All maps of a series must lie on one grid of the earth: the same geotransform and the same
// coordinate system as the first map (their sizes are compared apart). A series of BMP maps,
// which say nothing of where they lie, always passes; so does a series in one file, whose
// bands share the file's grid.
#pragma once

#include "common/map_series.h"
#include "platform/result.h"

namespace tally {

// Fails with the message that stops tally: the fixed line naming the first map that differs
// and the first map, then how it differs.
platform::Status checkSameGeoreference(const common::MapSeries& series);

}  // namespace tally
