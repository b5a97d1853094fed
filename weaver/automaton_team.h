// The automaton on a grid with the steps of one region shared by a team of threads, with the
// bits of the automaton on one thread.
//
// Within a step every gift depends only on potentials that the step does not change; what
// depends on the order of the walk is the order in which each cell's inflow adds up its gifts
// (each addition is rounded) and the order in which newly reached cells join the frontier. So
// the grid is cut into stripes, one per thread, and every thread walks the whole frontier in
// order but gives and receives only for the cells of its stripe: each cell then adds up its
// gifts in the order of one thread. A thread notes for each cell of its stripe that was
// reached the place of the gift that reached it, and the cells join the frontier in that
// order. The touched cells are updated by the thread that owns them. The cuts follow the
// frontier, so that every stripe holds about as many givers. Steps with a short frontier run
// on one thread, and so do the others while the team finds that sharing them is slower (see
// sharing_pace.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "weaver/automaton_grid.h"
#include "weaver/automaton_ordering.h"

namespace weaver {

struct TeamSharing {
    // A step with fewer givers is left to one thread: sharing it would cost more in meeting
    // than it saves.
    std::size_t sharedFrontier = 4096;
    // Cuts between stripes fall on multiples of this many cells: 64 cells of 10 bytes are 10
    // whole cache lines, so no line holds cells of two stripes.
    std::int32_t cutAlignment = 64;
    // Off, every step with enough givers is shared, however long the team then takes.
    bool followsPace = true;
};

// Orders the grid's region on `threads` threads (at least 1); the same as orderByAutomaton.
std::int32_t orderByAutomatonTeam(AutomatonGrid& grid, const AutomatonConstants& constants,
                                  AutomatonWorkspace& workspace, std::int32_t threads,
                                  TeamSharing sharing = {});

}  // namespace weaver
