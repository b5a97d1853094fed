// The whole run of tally: check that the maps of a folder load and share one size, that
// "SequenceMap.dat" fits them pixel for pixel, and which maps have a valid annotation,
// reporting each phase with its cost time. Changes no file.
#pragma once

#include <string>

#include "common/map_series_place.h"

namespace tally {

// Runs on the series at `place` (a folder: the empty text is the current directory; otherwise
// it ends with a separator) and returns the exit status: complete after every check passed,
// stopped after the warning about fewer than two maps or the first failed check, which ends
// the run. Does not wait for a key.
int runChecker(const common::SeriesPlace& place);

}  // namespace tally
