// One step of land-cover change on a synthetic map: the edges between classes move, so blobs
// grow into their neighbours or give way to them.
#pragma once

#include <cstdint>

#include "bench/land_cover.h"

namespace bench {

// Marks the pixels changed in the current step: 1 changed, 0 not yet.
using ChangeMask = common::Grid<std::uint8_t>;

// Moves the class edges of `classes` by a noisy front of at most `reach` pixels. Each step
// draws a strength per class; a pixel may only take the class of a stronger neighbour, so
// strong classes grow and weak ones shrink, and a smooth noise field sets how far the front
// advances: far in some places, not at all in others.
//
// Guarantee: a pixel takes a class only from a neighbour that holds it already, and a changed
// pixel never changes again in the step (`changed`), so every region of change is
// 8-connected to a pixel of its new class in the map before the step, or to a new patch of
// that class marked in `changed` before the call. The one-pixel frame of the map never changes.
void moveClassEdges(ClassMap& classes, ChangeMask& changed, std::int32_t reach, std::uint32_t seed);

}  // namespace bench
