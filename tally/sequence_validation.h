// The check of "SequenceMap.dat" against the maps it was made from: the header announces one
// record per map pair, every number fits the map size, and each record lists exactly the
// pixels whose colour differs between the two maps of its pair.
#pragma once

#include <string>
#include <vector>

#include "common/sequence_fault.h"

namespace tally {

using common::SequenceCheck;
using common::SequenceFault;

// Checks the file at `dataPath` record by record against the maps of `mapPaths` (pair p is
// mapPaths[p] and mapPaths[p + 1]), which must all be `width` x `height` pixels; `pairCount`
// is mapPaths.size() - 1. Stops at the first fault. Reads nothing after the last announced
// record, and never allocates more than the file holds. A pixel listed twice, order values
// with no pixels and the order of the pixels in a list are all accepted.
SequenceCheck validateSequenceData(const std::string& dataPath, std::int32_t width,
                                   std::int32_t height, std::int32_t pairCount,
                                   const std::vector<std::string>& mapPaths);

}  // namespace tally
