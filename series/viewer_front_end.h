// The run of a program that shows a series, around whatever shows it: list the maps and their
// annotations, detect the static element and the commentary, report them on the console, read
// and check the series' data and hand it to the program's own part (lens's window, reel's
// film).
#pragma once

#include <functional>
#include <string>

#include "common/map_series_place.h"
#include "platform/result.h"
#include "series/series_data.h"

namespace series {

// Shows the checked series until it is done; a failure (a window that could not be opened, a
// file spoiled since) is printed and makes the run end with the stop status.
using SeriesRunner = std::function<platform::Status(SeriesData&)>;

// Runs on the series at `place` (a folder, the empty text for the current directory; a raster
// file of bands; or map files named one by one) and returns the exit status. A fault of
// "SequenceMap.dat" or of a bitmap stops the run with a message before `runSeries` is called. Does
// not wait for a key.
int runViewerFrontEnd(const common::SeriesPlace& place, const SeriesRunner& runSeries);

// The line that sends the person to the checker after a fault of the data.
inline constexpr const char* kRunTallyHint = "Run \"tally\" in this folder to see the details.";
// The line that sends the person to the generator when there is no data file.
inline constexpr const char* kRunWeaverHint = "Run \"weaver\" in this folder to make it.";

}  // namespace series
