// The direct ordering: the same potential as the automaton's, but as a plain synchronous
// diffusion. In every step every seed and every region cell gives to all its lower
// 8-neighbours in the region, and every region cell is updated; a cell switches the first time
// its potential exceeds the switch threshold. No frontier, no promotion, seeds never drop out,
// so a region costs its size times its number of steps.
#pragma once

#include <cstdint>

#include "weaver/region_window.h"

namespace weaver {

struct DirectConstants {
    float diffusionRate = 0.1f;
    float switchThreshold = 0.01f;
};

// Gives every cell of the window an order value of 1 or more (consecutive from 1) and returns
// one more than the highest order value given.
std::int32_t orderDirectly(RegionWindow& window, const DirectConstants& constants);

}  // namespace weaver
