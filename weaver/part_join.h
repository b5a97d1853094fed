// weaver --join: puts the part files of a folder, written by `weaver --pairs K-L` runs, into
// "SequenceMap.dat", byte for byte the file one weaver run writes. It first checks that the
// parts hold every pair exactly once, were made with the join's options and from the maps now
// in the folder; otherwise it names what is wrong and writes nothing.
#pragma once

#include <string>

#include "common/map_series_place.h"
#include "weaver/morph_engine.h"

namespace weaver {

// Joins the parts of the series at `place` with the records `options` give; removes them after a
// successful join unless `keepParts`. Returns the exit status; does not wait for a key.
int runJoin(const common::SeriesPlace& place, EngineOptions options, bool keepParts);

}  // namespace weaver
