// weaver --pairs K-L: orders one range of a series' pairs and writes their records to a part
// file beside the maps, for a join to put into "SequenceMap.dat" once every range is done. The
// ranges of one series can so be ordered by separate tasks, on separate machines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/map_series_place.h"
#include "weaver/morph_engine.h"

namespace weaver {

// Pairs `first` to `last`, counted from 1 as the messages count them.
struct PairRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// "K-L" (or "K" for a single pair) with 1 <= K <= L; nothing for any other text.
std::optional<PairRange> parsePairRange(std::string_view text);

// "pair 5" or "pairs 5 to 9".
std::string pairsText(std::int32_t first, std::int32_t last);

// Orders `range` of the series at `place` and writes its part file; returns the exit
// status. Does not wait for a key.
int runPairRange(const common::SeriesPlace& place, EngineOptions options, PairRange range);

}  // namespace weaver
