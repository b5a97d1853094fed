/*
 * Builds a series of class maps that the same kind, size, count and seed always reproduce, and
 * writes it as colour BMPs. makeSeries starts from a base map and derives each later map from the
 * one before it through nextMap, with a per-map seed taken from the base seed and the map's index.
 * For new-patch series, patches are added before edges move, and one change mask is handed to both
 * steps. writeSeries converts each map to colour pixels and names the files by index, numbered
 * from 2000.
 */
#include "bench/series_generator.h"

#include "bench/class_edge_motion.h"
#include "bench/land_cover_base.h"
#include "bench/new_patches.h"
#include "testing/test_support.h"

namespace bench {
namespace {

// How far an edge may move between two maps, in pixels; the front speed field makes the
// typical move about half of it.
constexpr std::int32_t kEdgeReach = 24;
constexpr float kNewPatchShare = 0.03f;

// Works on a copy, so the previous map stays intact in the series. The change mask is sized to the
// map, starts all zero and is passed first to the patch step and then to the edge step. The patch
// step gets seed + 1, so its randomness differs from the edge step's.
ClassMap nextMap(const ClassMap& before, SeriesKind kind, std::uint32_t seed) {
    ClassMap after = before;
    ChangeMask changed(before.columnCount(), before.rowCount(), 0);
    if (kind == SeriesKind::kNewPatches) {
        addNewPatches(after, changed, kNewPatchShare, seed + 1u);
    }
    moveClassEdges(after, changed, kEdgeReach, seed);
    return after;
}

testing_support::TestMap colourMap(const ClassMap& classes) {
    testing_support::TestMap map;
    map.width = classes.columnCount();
    map.height = classes.rowCount();
    // The product is taken in size_t so that a large width times height cannot overflow a 32-bit
    // int.
    map.pixels.resize(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
    for (std::int32_t r = 0; r < map.height; ++r) {
        for (std::int32_t c = 0; c < map.width; ++c) {
            map.at(c, r) = landCoverColour(classes.at(c, r));
        }
    }
    return map;
}

}  // namespace

std::string seriesKindName(SeriesKind kind) {
    // Any kind other than kGrowth is named "new patches".
    return kind == SeriesKind::kGrowth ? "growth" : "new patches";
}

std::vector<ClassMap> makeSeries(SeriesKind kind, std::int32_t size, std::int32_t mapCount,
                                 std::uint32_t seed) {
    std::vector<ClassMap> maps;
    maps.push_back(makeBaseMap(size, seed));
    for (std::int32_t i = 1; i < mapCount; ++i) {
        // Each map gets its own seed, seed + 7919 * i, computed in unsigned arithmetic so that
        // wrapping is well defined; with seed 5, map 2 gets 15843.
        maps.push_back(nextMap(maps.back(), kind, seed + 7919u * static_cast<std::uint32_t>(i)));
    }
    return maps;
}

void writeSeries(const std::vector<ClassMap>& maps, const std::filesystem::path& folder) {
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // Map 0 becomes "[map]2000.bmp" and map 3 becomes "[map]2003.bmp".
        std::string name = "[map]" + std::to_string(2000 + i) + ".bmp";
        testing_support::writeBmp((folder / name).string(), colourMap(maps[i]));
    }
}

}  // namespace bench
