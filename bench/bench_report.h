// The table weaver_bench prints: one row per series, weaver's figures beside the floor's.
#pragma once

#include <string>

#include "bench/series_measurement.h"

namespace bench {

// A section title, then the column heads.
void printTableHeader(const std::string& title);

// The row of one series; after a stop, a line naming the pair and weaver's reason.
void printSeriesRow(const SeriesFigures& figures);

// A note line under the table, indented like the rows.
void printNote(const std::string& text);

}  // namespace bench
