// Synthetic map series for the benchmark: land-cover-like blobs whose edges move from map to
// map, optionally with new patches. The same size, kind and seed always give the same files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/land_cover.h"

namespace bench {

enum class SeriesKind {
    kGrowth,      // every change grows from its new class: blobs grow and shrink only
    kNewPatches,  // growth plus islands of a class appearing where none of it was
};

std::string seriesKindName(SeriesKind kind);

// `mapCount` maps of `size` x `size`: a base map, then each map the one before it with its
// class edges moved by up to a few dozen pixels (and, for new patches, islands covering about
// 3 % of the map added first).
std::vector<ClassMap> makeSeries(SeriesKind kind, std::int32_t size, std::int32_t mapCount,
                                 std::uint32_t seed);

// Writes map i as "[map]<2000 + i>.bmp" into `folder`, a 24-bit BMP in the land-cover colours.
void writeSeries(const std::vector<ClassMap>& maps, const std::filesystem::path& folder);

}  // namespace bench
