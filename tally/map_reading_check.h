// Every pixel of every map is read before the data file is looked at, so that a map that is
// cut short or damaged past its headers is blamed by name, with the reader's reason, rather
// than showing only as a fault of "SequenceMap.dat" or not at all.
#pragma once

#include "common/map_series.h"
#include "platform/result.h"

namespace tally {

// Reads every map of `series` (all of `size`), on as many threads as there are cores, up to
// two: the maps are independent, and each thread holds one band of rows (about 256 KiB) at a
// time. Fails with "Source Map "<name>" Error!" and why, for the first map in series order that
// cannot be read whole.
platform::Status checkMapsRead(const common::MapSeries& series, common::PictureSize size);

}  // namespace tally
