/*
 * Paints new islands of mining or urban land onto a class map within an area budget. Each of up to
 * 400 attempts draws an island from a hash of the attempt number and the seed, so the same seed
 * gives the same patches. An island is skipped when its nominal disc area exceeds the remaining
 * budget or its bounds already hold its class. Otherwise its covered pixels are painted and also
 * set in the change mask. Their count is taken from the budget.
 */
#include "bench/new_patches.h"

#include <algorithm>
#include <cmath>

#include "bench/value_noise.h"

namespace bench {
namespace {

constexpr float kSmallestDiameter = 50.0f;
constexpr float kLargestDiameter = 2000.0f;
constexpr int kAttempts = 400;
// The ragged edge reaches from 0.7 to 1.3 times the nominal radius.
constexpr float kInnerShare = 0.7f;
constexpr float kOuterShare = 1.3f;

struct Island {
    std::int32_t centreColumn;
    std::int32_t centreRow;
    float radius;
    std::uint8_t landCover;
    std::uint32_t seed;
};

// The square around the island's outermost reach plus one pixel, clipped to the map.
struct Bounds {
    std::int32_t firstColumn, lastColumn, firstRow, lastRow;
};

Bounds boundsOf(const Island& island, const ClassMap& classes) {
    // Radius 100 gives ceil(130) + 1 = 131 pixels from the centre.
    auto reach = static_cast<std::int32_t>(std::ceil(island.radius * kOuterShare)) + 1;
    return {std::max(0, island.centreColumn - reach),
            std::min(classes.columnCount() - 1, island.centreColumn + reach),
            std::max(0, island.centreRow - reach),
            std::min(classes.rowCount() - 1, island.centreRow + reach)};
}

Island drawIsland(std::int32_t size, std::uint32_t seed) {
    // The largest diameter is capped at half the map, so a 1024 map allows at most 512.
    float largest = std::min(kLargestDiameter, static_cast<float>(size) / 2.0f);
    // Log-uniform between the two: a noise value of 0 gives 50, and 1 gives `largest`.
    float diameter =
        kSmallestDiameter * std::pow(largest / kSmallestDiameter, whiteNoise(1, 0, seed));
    // Centres can lie anywhere on the map, and their bounds are clipped there.
    auto at = [&](std::int32_t k) {
        return static_cast<std::int32_t>(whiteNoise(k, 1, seed) * static_cast<float>(size));
    };
    std::uint8_t landCover = whiteNoise(2, 2, seed) < 0.5f ? kMining : kUrban;
    return {at(0), at(1), diameter / 2.0f, landCover, seed};
}

// Scans the whole clipped square, corners included, so a class pixel near a corner also rejects
// the island.
bool touchesItsClass(const Island& island, const ClassMap& classes) {
    Bounds b = boundsOf(island, classes);
    for (std::int32_t c = b.firstColumn; c <= b.lastColumn; ++c) {
        for (std::int32_t r = b.firstRow; r <= b.lastRow; ++r) {
            if (classes.at(c, r) == island.landCover) {
                return true;
            }
        }
    }
    return false;
}

// Inside the ragged edge and not in a hole. The edge and the holes come from noise over the
// pixel's own position, scaled to the island, so every island has its own shape.
bool covers(const Island& island, std::int32_t column, std::int32_t row) {
    auto x = static_cast<float>(column);
    auto y = static_cast<float>(row);
    float distance = std::hypot(x - static_cast<float>(island.centreColumn),
                                y - static_cast<float>(island.centreRow));
    float edge = kInnerShare + (kOuterShare - kInnerShare) *
                                   fractalNoise(x, y, island.radius * 0.6f, island.seed);
    // For noise between 0 and 1, the edge is 0.7 to 1.3 times the radius.
    if (distance > island.radius * edge) {
        return false;
    }
    // Pixels where the second field reaches 0.66 are holes and keep their class; the hole scale
    // never drops below 8 pixels.
    return fractalNoise(x, y, std::max(8.0f, island.radius * 0.3f), island.seed + 7u) < 0.66f;
}

// Returns the pixels actually set, which can differ from the nominal disc area because of the
// ragged edge and the holes.
std::int64_t paint(const Island& island, ClassMap& classes, ChangeMask& changed) {
    Bounds b = boundsOf(island, classes);
    std::int64_t painted = 0;
    for (std::int32_t c = b.firstColumn; c <= b.lastColumn; ++c) {
        for (std::int32_t r = b.firstRow; r <= b.lastRow; ++r) {
            if (covers(island, c, r)) {
                classes.at(c, r) = island.landCover;
                changed.at(c, r) = 1;
                ++painted;
            }
        }
    }
    return painted;
}

}  // namespace

void addNewPatches(ClassMap& classes, ChangeMask& changed, float areaShare, std::uint32_t seed) {
    const std::int32_t size = classes.columnCount();
    // With areaShare 0.05 on a 1024 x 1024 map, the budget is about 52428 pixels.
    auto budget = static_cast<std::int64_t>(areaShare * static_cast<float>(size) *
                                            static_cast<float>(classes.rowCount()));
    for (int attempt = 0; attempt < kAttempts && budget > 0; ++attempt) {
        Island island = drawIsland(size, latticeHash(attempt, 3, seed));
        float area = 3.14159f * island.radius * island.radius;
        // The test uses the nominal area, so a painted island can push the budget below zero,
        // which ends the loop.
        if (area > static_cast<float>(budget) || touchesItsClass(island, classes)) {
            continue;
        }
        budget -= paint(island, classes, changed);
    }
}

}  // namespace bench
