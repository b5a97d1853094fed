// The automaton on a grid with the steps of one region shared by a team of threads, with the
// bits of the automaton on one thread.
//
// Within a step every gift depends only on potentials that the step does not change; what
// depends on the order of the walk is the order in which each cell's inflow adds up its gifts
// (each addition is rounded) and the order in which newly reached cells join the frontier. So
// one thread, the leader, walks the whole frontier in order and does every addition, while
// the others find out ahead of it, chunk by chunk, which neighbours each giver of the
// frontier's later part gives to, reading a copy of the potentials that the leader's receipts
// do not touch. The leader gives for the first part of the frontier in full, then for each
// chunk to the neighbours found, as soon as they are. The sources, few and late in the step,
// give on the leader; the touched cells, independent of each other, are updated by all.
// Steps with a short frontier run on the leader alone.
//
// The copy of the potentials costs 4 bytes per grid cell. On two cores of a busy machine the
// team has not yet beaten one thread: the leader's in-order additions, a chain of rounded
// float sums, are about half of a step's work, and the cells they write move between the
// cores' caches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "weaver/automaton_grid.h"
#include "weaver/automaton_ordering.h"

namespace weaver {

struct TeamSharing {
    // A frontier with fewer givers, or a step with fewer touched cells, is left to the leader:
    // sharing it would cost more in meeting than it saves.
    std::size_t sharedFrontier = 4096;
    // Givers a helper looks at at a time, before the leader gives for them.
    std::size_t chunkGivers = 512;
};

// Orders the grid's region on `threads` threads (at least 1); the same as orderByAutomaton.
std::int32_t orderByAutomatonTeam(AutomatonGrid& grid, const AutomatonConstants& constants,
                                  AutomatonWorkspace& workspace, std::int32_t threads,
                                  TeamSharing sharing = {});

}  // namespace weaver
