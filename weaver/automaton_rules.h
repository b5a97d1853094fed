// Pieces of the automaton's step that the automaton on one thread and its team share, written
// once for any layout of the cells (see automaton_grid_layout.h and automaton_ordering.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "weaver/automaton_ordering.h"

namespace weaver {

// The update of a touched cell at the end of a step: its inflow flows into its potential.
// Returns true when the cell switches now, taking `order` as its order value; a cell below the
// switched state moves one state on when its potential passes the threshold, and only a
// reached cell can.
template <typename Layout, typename Number>
bool updateTouchedCell(Layout& layout, Number number, const AutomatonConstants& constants,
                       std::int32_t order) {
    auto& cell = layout[number];
    Layout::clearTouched(cell);
    const auto potential = static_cast<float>(static_cast<double>(constants.diffusionRate) *
                                                  static_cast<double>(cell.inflow) +
                                              static_cast<double>(layout.potential(number)));
    layout.setPotential(number, potential);
    cell.inflow = 0.0f;
    if (Layout::isBelowSwitched(cell) && potential > constants.switchThreshold) {
        layout.stepOn(number, order);
        return true;
    }
    return false;
}

// Switched cells that are well filled leave the frontier, keeping the order of the others,
// and become sources at its end, in frontier order.
template <typename Layout, typename Number>
void promoteFilledCells(Layout& layout, std::vector<Number>& frontier, std::vector<Number>& sources,
                        const AutomatonConstants& constants) {
    std::size_t kept = 0;
    for (Number number : frontier) {
        if (Layout::isSwitched(layout[number]) &&
            static_cast<double>(layout.potential(number)) > constants.promotionThreshold) {
            layout.makeSource(number);
            sources.push_back(number);
        } else {
            frontier[kept++] = number;
        }
    }
    frontier.resize(kept);
}

}  // namespace weaver
