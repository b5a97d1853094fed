// The whole run of tally: check that the maps of a folder load and share one size, that
// "SequenceMap.dat" fits them pixel for pixel, and which maps have a valid annotation,
// reporting each phase with its cost time. Changes no file.
#pragma once

#include <string>

#include "common/map_series_place.h"

namespace tally {

// Runs on the series at `place` (a folder, the empty text for the current directory; a raster
// file of bands; or map files named one by one) and returns the exit status: complete after every
// check passed without a warning; stopped after the warning about fewer than two maps, after the
// first failed check, which ends the run, and after a complete run that warned (an annotation or
// the static element left out, NoData codes that differ between maps). Does not wait for a key.
int runChecker(const common::SeriesPlace& place);

}  // namespace tally
