// The whole run of weaver: list the maps of a folder, order every consecutive pair and write
// "SequenceMap.dat", reporting progress and errors on the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/result.h"
#include "weaver/morph_engine.h"
#include "weaver/pair_pipeline.h"

namespace weaver {

// Orders pairs `first` to `end` - 1 of `series` (counted from 0), announcing each on the
// console, and hands their records to `store` in pair order; the maps are read through
// `readers` when given. The failure is the message that stops the run.
platform::Status orderPairs(
    const common::MapSeries& series, EngineOptions options, std::int32_t first, std::int32_t end,
    const std::function<platform::Status(const common::SequenceRecord&)>& store,
    MapReaders readers = {});

// The series at `place` when it has at least two maps, all on the first map's grid (size,
// geotransform, coordinate system); otherwise the message that stops the run.
platform::Result<common::MapSeries> seriesToOrder(const common::SeriesPlace& place);

// Prints the message that stops a run and the banner; returns the exit status of a stop.
int stopRun(const std::string& message);

// Runs on the maps at `place` (a folder, the empty text for the current directory; a raster
// file of bands; or map files named one by one) and returns the exit status. Does not wait for a
// key.
int runGenerator(const common::SeriesPlace& place, EngineOptions options);

}  // namespace weaver
