// The check of "SequenceMap.dat" against the maps it was made from: the header announces one
// record per map pair, every number fits the map size, and each record lists exactly the
// pixels whose colour differs between the two maps of its pair. The numbers are checked by the
// walk lens and reel take when they open a series (common/sequence_walk.h), so that every program
// refuses the same files with the same messages.
#pragma once

#include "common/map_series.h"
#include "common/sequence_fault.h"

namespace tally {

// Checks the series' "SequenceMap.dat" record by record against its maps (record p against
// maps p and p + 1), which must all be `size`. Stops at the first fault. Reads nothing after
// the last announced record, and never allocates more than the file holds. A pixel listed
// twice, order values with no pixels and the order of the pixels in a list are all accepted.
common::SequenceVerdict validateSequenceData(const common::MapSeries& series,
                                             common::PictureSize size);

}  // namespace tally
