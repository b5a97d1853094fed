// The grid as the automaton's rule sees it: cell states, the touched flag, the order value,
// and the receivers of a giver. Shared by the automaton on one thread and by its team.
#pragma once

#include <bit>
#include <cstdint>

#include "weaver/automaton_grid.h"
#include "weaver/region_window.h"

namespace weaver {

// The grid as the automaton sees it: every neighbour is a fixed step away; cells outside the
// region refuse what is given.
class GridLayout {
  public:
    using Cell = GridCell;

    explicit GridLayout(AutomatonGrid& grid)
        : grid_(grid), cells_(&grid[0]), steps_(grid.neighbourSteps()) {}

    Cell& operator[](AutomatonGrid::Index index) { return cells_[index]; }
    std::size_t cellCount() const { return static_cast<std::size_t>(grid_.cellCount()); }
    void listSeeds(std::vector<NodeNumber>& sources) const {
        sources.assign(grid_.seedIndices().begin(), grid_.seedIndices().end());
    }
    // Bit k is set when the cell may give to its neighbour k. Computed without branches: which
    // neighbours take a gift follows no pattern a branch predictor could learn.
    std::uint32_t givingMask(AutomatonGrid::Index index, float potential) const {
        std::uint32_t mask = 0;
        for (std::uint32_t k = 0; k < 8; ++k) {
            const Cell& receiver = cells_[index + steps_[k]];
            mask |=
                static_cast<std::uint32_t>(receives(receiver) & (potential > receiver.potential))
                << k;
        }
        return mask;
    }
    AutomatonGrid::Index neighbour(AutomatonGrid::Index index, int k) const {
        return index + steps_[static_cast<std::size_t>(k)];
    }

    static bool receives(const Cell& cell) {
        return state(cell) >= static_cast<std::uint32_t>(GridState::kUnreached);
    }
    static bool isUnreached(const Cell& cell) { return is(cell, GridState::kUnreached); }
    static bool isSwitched(const Cell& cell) { return is(cell, GridState::kSwitched); }
    static bool isBelowSwitched(const Cell& cell) {
        return state(cell) < static_cast<std::uint32_t>(GridState::kSwitched);
    }
    static void markReached(Cell& cell) { setState(cell, GridState::kReached); }
    static void makeSource(Cell& cell) { setState(cell, GridState::kSource); }
    static bool touch(Cell& cell) {
        const bool wasClear = (cell.mark & AutomatonGrid::kTouchedBit) == 0;
        cell.mark |= AutomatonGrid::kTouchedBit;
        return wasClear;
    }
    static void clearTouched(Cell& cell) { cell.mark &= ~AutomatonGrid::kTouchedBit; }
    void stepOn(AutomatonGrid::Index index, std::int32_t order) {
        Cell& cell = cells_[index];
        const std::uint32_t flags = (cell.mark & AutomatonGrid::kTouchedBit) | (state(cell) + 1);
        cell.mark = (static_cast<std::uint32_t>(order) << AutomatonGrid::kOrderShift) | flags;
    }
    void switchUnswitched(std::int32_t order) {
        for (std::size_t index = 0; index < grid_.size(); ++index) {
            Cell& cell = cells_[index];
            if (isUnreached(cell) || is(cell, GridState::kReached)) {
                cell.mark = (static_cast<std::uint32_t>(order) << AutomatonGrid::kOrderShift) |
                            static_cast<std::uint32_t>(GridState::kSwitched);
            }
        }
    }

  private:
    static std::uint32_t state(const Cell& cell) { return cell.mark & AutomatonGrid::kStateBits; }
    static bool is(const Cell& cell, GridState wanted) {
        return state(cell) == static_cast<std::uint32_t>(wanted);
    }
    static void setState(Cell& cell, GridState wanted) {
        cell.mark = (cell.mark & ~AutomatonGrid::kStateBits) | static_cast<std::uint32_t>(wanted);
    }

    AutomatonGrid& grid_;
    GridCell* cells_;
    const std::array<AutomatonGrid::Index, 8>& steps_;
};

}  // namespace weaver
