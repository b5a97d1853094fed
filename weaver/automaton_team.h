// The automaton on a grid with every step shared by a team of threads, with the bits of the
// automaton on one thread.
//
// Within a step every gift depends only on potentials that the step does not change; what
// depends on the order of the walk is the order in which each cell's inflow adds up its gifts
// (each addition is rounded) and the order in which newly reached cells join the frontier.
// The grid is cut into stripes of columns, one per thread. Every thread walks the frontier in
// its order and gives for the givers of its stripe. A cell can only hear from its
// 8 neighbours, so a cell whose neighbours all lie in its own stripe gets all its gifts from
// one thread, in frontier order: the thread adds them at once. The gifts to and from the two
// columns at each cut are kept instead, and one thread adds them up in frontier order after
// the walk; the cells reached are put in the order of the gifts that reached them. The sources,
// few and late in the step, give on one thread; the touched cells are updated by all. Steps
// with a short frontier run on one thread of the team.
#pragma once

#include <cstddef>
#include <cstdint>

#include "weaver/automaton_grid.h"
#include "weaver/automaton_ordering.h"

namespace weaver {

// A frontier with fewer givers than this is walked by one thread of the team: sharing it
// would cost more in waiting than it saves.
inline constexpr std::size_t kSharedFrontier = 4096;

// Orders the grid's region on `threads` threads (at least 1); the same as orderByAutomaton.
// Steps whose frontier has fewer than `sharedFrontier` givers run on one thread of the team.
std::int32_t orderByAutomatonTeam(AutomatonGrid& grid, const AutomatonConstants& constants,
                                  AutomatonWorkspace& workspace, std::int32_t threads,
                                  std::size_t sharedFrontier = kSharedFrontier);

}  // namespace weaver
