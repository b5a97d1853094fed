// The cellular-automaton ordering: a potential flows from the seeds (held at 1.0) into the
// region, always from a node to a neighbouring cell of lower potential; a cell that has
// received enough is reached, and it switches, taking the current step as its order value,
// once its potential exceeds the switch threshold. Every few productive steps well-filled
// switched cells become sources themselves. Deterministic: the outcome depends only on the
// region, the seeds and their list orders.
//
// Each step visits only the frontier, the live sources and the cells touched in that step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "weaver/automaton_grid.h"
#include "weaver/region_window.h"

namespace weaver {

struct AutomatonConstants {
    float diffusionRate = 0.1f;
    float switchThreshold = 0.01f;
    double reachThreshold = static_cast<double>(0.0001f);
    std::int32_t promotionInterval = 10;
    double promotionThreshold = 0.5;
};

// Working lists of grid indices or node numbers, kept between regions, so a pair with many small
// regions allocates them once.
struct AutomatonWorkspace {
    std::vector<NodeNumber> sources;
    std::vector<NodeNumber> frontier;
    // Room for every cell of the largest region so far, plus one; pages are taken from the
    // system only as far as a step fills it.
    std::unique_ptr<NodeNumber[]> touchedList;
    std::size_t touchedCapacity = 0;
};

// Gives every cell of the window an order value of 1 or more (consecutive from 1, steps in
// which nothing switches use none) and returns one more than the highest order value given.
std::int32_t orderByAutomaton(RegionWindow& window, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace);

// The same on a grid: the same order values, cell for cell.
std::int32_t orderByAutomaton(AutomatonGrid& grid, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace);

// How many neighbours the automaton has looked at in this process so far, over all threads:
// every giver of a step looks at its 8 neighbours. A benchmark's measure of work done.
std::int64_t automatonNeighbourVisits();

}  // namespace weaver
