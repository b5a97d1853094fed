#include "bench/class_edge_motion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bench/value_noise.h"

namespace bench {
namespace {

using Strengths = std::array<float, kClassCount>;

// The share of front cells that advance in each iteration.
constexpr float kAdvance = 0.8f;

struct Adoption {
    std::size_t cell;
    std::uint8_t landCover;
};

Strengths drawStrengths(std::uint32_t seed) {
    Strengths strengths{};
    for (int k = 0; k < kClassCount; ++k) {
        strengths[static_cast<std::size_t>(k)] = whiteNoise(k, 0, seed);
    }
    return strengths;
}

// The strongest neighbour class that is stronger than the cell's own, or the cell's own class.
std::uint8_t strongestNeighbour(const ClassMap& classes, std::size_t cell, std::size_t rows,
                                const Strengths& strengths) {
    const std::size_t offsets[8] = {cell - rows - 1, cell - rows,    cell - rows + 1,
                                    cell - 1,        cell + 1,       cell + rows - 1,
                                    cell + rows,     cell + rows + 1};
    std::uint8_t best = classes[cell];
    for (std::size_t neighbour : offsets) {
        std::uint8_t landCover = classes[neighbour];
        if (strengths[landCover] > strengths[best]) {
            best = landCover;
        }
    }
    return best;
}

// How many iterations the front keeps advancing at (column, row): none over about a third of
// the map, so change comes in separate stretches of edge, and up to `reach` elsewhere.
float frontReach(std::int32_t column, std::int32_t row, std::int32_t reach, std::uint32_t seed) {
    float field = fractalNoise(static_cast<float>(column), static_cast<float>(row), 48.0f, seed);
    return std::clamp((field - 0.4f) * 3.0f, 0.0f, 1.0f) * static_cast<float>(reach);
}

// One iteration: decides against the classes as they were at its start, then applies, so the
// result does not depend on the scan order.
// A stronger neighbour takes the cell while the iteration is below the front's reach there,
// scaled by the neighbour's strength; a few cells in each front hold out for one more
// iteration, which keeps the edge slightly rough rather than a smooth offset curve.
void advanceOnce(ClassMap& classes, ChangeMask& changed, const Strengths& strengths,
                 std::int32_t reach, std::uint32_t seed, std::int32_t iteration,
                 std::vector<Adoption>& adoptions) {
    const auto rows = static_cast<std::size_t>(classes.rowCount());
    adoptions.clear();
    for (std::int32_t c = 1; c + 1 < classes.columnCount(); ++c) {
        for (std::int32_t r = 1; r + 1 < classes.rowCount(); ++r) {
            std::size_t cell = classes.indexOf(c, r);
            if (changed[cell] != 0) {
                continue;
            }
            std::uint8_t next = strongestNeighbour(classes, cell, rows, strengths);
            if (next != classes[cell] &&
                static_cast<float>(iteration) < strengths[next] * frontReach(c, r, reach, seed) &&
                whiteNoise(c, r, seed + 101u + static_cast<std::uint32_t>(iteration)) < kAdvance) {
                adoptions.push_back({cell, next});
            }
        }
    }
    for (const Adoption& adoption : adoptions) {
        classes[adoption.cell] = adoption.landCover;
        changed[adoption.cell] = 1;
    }
}

}  // namespace

void moveClassEdges(ClassMap& classes, ChangeMask& changed, std::int32_t reach,
                    std::uint32_t seed) {
    const Strengths strengths = drawStrengths(seed);
    std::vector<Adoption> adoptions;
    for (std::int32_t i = 0; i < reach; ++i) {
        advanceOnce(classes, changed, strengths, reach, seed, i, adoptions);
    }
}

}  // namespace bench
