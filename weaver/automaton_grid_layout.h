// The grid as the automaton's rule sees it: cell states, the touched flag, the order value,
// and the receivers of a giver. Shared by the automaton on one thread and by its team.
#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "weaver/automaton_grid.h"
#include "weaver/region_window.h"

namespace weaver {

// The grid as the automaton sees it: every neighbour is a fixed step away; sources and cells
// outside the region refuse what is given.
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
    // Bit k is set when the cell may give to its neighbour k: when its potential is above the
    // neighbour's (a cell that never receives holds kRefusingPotential). The 8 neighbours lie
    // in three runs of three cells, one per column, so each run is compared at once.
    std::uint32_t givingMask(AutomatonGrid::Index index, float potential) const {
#if defined(__SSE2__)
        const __m128 giver = _mm_set1_ps(potential);
        const std::uint32_t right = lowerInRun(cells_ + index + steps_[kRightMiddle] - 1, giver);
        const std::uint32_t left = lowerInRun(cells_ + index + steps_[kLeftMiddle] - 1, giver);
        const std::uint32_t same = lowerInRun(cells_ + index - 1, giver);
        // A run's bits are rows r - 1, r, r + 1; the engine's order takes rows downward within
        // a side column, then r + 1 and r - 1 of the cell's own column.
        return kRowsDownward[right] | kRowsDownward[left] << 3 | (same >> 2 & 1) << 6 |
               (same & 1) << 7;
#else
        std::uint32_t mask = 0;
        for (std::uint32_t k = 0; k < 8; ++k) {
            mask |= static_cast<std::uint32_t>(potential > cells_[index + steps_[k]].potential)
                    << k;
        }
        return mask;
#endif
    }
    // Asks for the cache lines of the cell's 3 x 3 neighbourhood, soon to be walked.
    void prefetch(AutomatonGrid::Index index) const {
        for (int k : {kLeftMiddle, kRightMiddle}) {
            __builtin_prefetch(cells_ + index + steps_[k] - 1, 1);
            __builtin_prefetch(cells_ + index + steps_[k] + 1, 1);
        }
        __builtin_prefetch(cells_ + index - 1, 1);
        __builtin_prefetch(cells_ + index + 1, 1);
    }
    AutomatonGrid::Index neighbour(AutomatonGrid::Index index, int k) const {
        return index + steps_[static_cast<std::size_t>(k)];
    }

    static bool isUnreached(const Cell& cell) {
        return is(cell, GridState::kUnreached);
    }
    static bool isSwitched(const Cell& cell) {
        return is(cell, GridState::kSwitched);
    }
    static bool isBelowSwitched(const Cell& cell) {
        return state(cell) < static_cast<std::uint32_t>(GridState::kSwitched);
    }
    static void markReached(Cell& cell) {
        setState(cell, GridState::kReached);
    }
    static void makeSource(Cell& cell) {
        setState(cell, GridState::kSource);
        cell.potential = kRefusingPotential;
    }
    static bool touch(Cell& cell) {
        const bool wasClear = (cell.mark & AutomatonGrid::kTouchedBit) == 0;
        cell.mark |= AutomatonGrid::kTouchedBit;
        return wasClear;
    }
    static void clearTouched(Cell& cell) {
        cell.mark &= ~AutomatonGrid::kTouchedBit;
    }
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
    // Where the side columns' middle cells are among the neighbour steps.
    static constexpr int kRightMiddle = 1;
    static constexpr int kLeftMiddle = 4;
    // Bits of rows r - 1, r, r + 1 turned into bits of rows r + 1, r, r - 1.
    static constexpr std::array<std::uint32_t, 8> kRowsDownward = {0, 4, 2, 6, 1, 5, 3, 7};

#if defined(__SSE2__)
    // Bit j set when the potential of cell `first` + j (j = 0, 1, 2) is below the giver's.
    // Cells are 12 bytes: the three potentials are floats 0, 3 and 6 from `first`.
    static std::uint32_t lowerInRun(const Cell* first, __m128 giver) {
        const float* floats = &first->potential;
        const __m128 low = _mm_loadu_ps(floats);
        const __m128 high = _mm_loadu_ps(floats + 4);
        const __m128 potentials = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 2, 3, 0));
        return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(potentials, giver))) & 7;
    }
#endif

    static std::uint32_t state(const Cell& cell) {
        return cell.mark & AutomatonGrid::kStateBits;
    }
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
