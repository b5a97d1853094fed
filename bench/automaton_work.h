// What the automaton's work amounts to, beside what the machine's memory can carry: the
// neighbour visits of a series, counted by ordering it once in this process, and the
// bandwidth of a plain memory copy.
#pragma once

#include <cstdint>
#include <filesystem>

namespace bench {

// The automaton's neighbour visits over every pair of the series in `folder` (weaver's
// default options, one thread: the count is the same on any number), or -1 when the series
// cannot be read.
std::int64_t countNeighbourVisits(const std::filesystem::path& folder);

// Bytes per second that one thread copies from one large block to another (read and write
// counted once each), the best of a few copies.
double memoryCopyBandwidth();

}  // namespace bench
