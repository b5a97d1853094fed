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
    float potential(AutomatonGrid::Index index) const { return cells_[index].potential; }
    void setPotential(AutomatonGrid::Index index, float potential) {
        cells_[index].potential = potential;
    }
    std::size_t cellCount() const { return static_cast<std::size_t>(grid_.cellCount()); }
    void listSeeds(std::vector<NodeNumber>& sources) const {
        sources.assign(grid_.seedIndices().begin(), grid_.seedIndices().end());
    }
    // What a giver of potential `potential` at `index` may give: bit k of `mask` is set when
    // it may give to its neighbour k, that is when its potential is above the neighbour's (a
    // cell that never receives holds kRefusingPotential); `gift(k)` is then the difference of
    // the two potentials, in double precision. The 8 neighbours lie in three runs of three
    // cells, one per column, so each run is compared and subtracted at once.
    struct Offer {
        std::uint32_t mask = 0;
        // Rows r - 1 to r + 2 of the right, the left and the giver's own column.
        alignas(16) std::array<double, 12> differences{};

        double gift(int k) const { return differences[kSlotOfNeighbour[k]]; }
    };
    Offer offer(AutomatonGrid::Index index, float potential) const {
        return offerOf(index, potential,
                       [this](AutomatonGrid::Index at) { return cells_[at].potential; });
    }
    // Asks for the cache lines of the cell's 3 x 3 neighbourhood, soon to be walked.
    void prefetch(AutomatonGrid::Index index) const {
        for (AutomatonGrid::Index first :
             {index - 1, index + steps_[kLeftMiddle] - 1, index + steps_[kRightMiddle] - 1}) {
            __builtin_prefetch(cells_ + first, 1);
            __builtin_prefetch(cells_ + first + 2, 1);
        }
    }
    AutomatonGrid::Index neighbour(AutomatonGrid::Index index, int k) const {
        return index + steps_[static_cast<std::size_t>(k)];
    }
    // How far a neighbour may lie from a cell, in grid indices: one column and one row.
    AutomatonGrid::Index neighbourReach() const { return grid_.columnLength() + 1; }

    static bool isUnreached(const Cell& cell) { return is(cell, GridState::kUnreached); }
    static bool isSwitched(const Cell& cell) { return is(cell, GridState::kSwitched); }
    static bool isBelowSwitched(const Cell& cell) {
        return state(cell) < static_cast<std::uint16_t>(GridState::kSwitched);
    }
    static void markReached(Cell& cell) { setState(cell, GridState::kReached); }
    void makeSource(AutomatonGrid::Index index) {
        setState(cells_[index], GridState::kSource);
        setPotential(index, kRefusingPotential);
    }

    static bool touch(Cell& cell) {
        const bool wasClear = (cell.mark & AutomatonGrid::kTouchedBit) == 0;
        cell.mark |= AutomatonGrid::kTouchedBit;
        return wasClear;
    }
    static void clearTouched(Cell& cell) {
        cell.mark = static_cast<std::uint16_t>(cell.mark & ~AutomatonGrid::kTouchedBit);
    }
    void stepOn(AutomatonGrid::Index index, std::int32_t order) {
        Cell& cell = cells_[index];
        cell.mark = static_cast<std::uint16_t>((cell.mark & AutomatonGrid::kTouchedBit) |
                                               (state(cell) + 1));
        grid_.recordOrder(index, order);
    }
    void switchUnswitched(std::int32_t order) {
        for (std::size_t index = 0; index < grid_.size(); ++index) {
            Cell& cell = cells_[index];
            if (isUnreached(cell) || is(cell, GridState::kReached)) {
                cell.mark = static_cast<std::uint16_t>(GridState::kSwitched);
                grid_.recordOrder(static_cast<AutomatonGrid::Index>(index), order);
            }
        }
    }

  private:
    template <typename PotentialAt>
    Offer offerOf(AutomatonGrid::Index index, float potential, PotentialAt potentialAt) const {
        Offer offer;
#if defined(__SSE2__)
        const __m128 giver = _mm_set1_ps(potential);
        const __m128d giverWide = _mm_set1_pd(static_cast<double>(potential));
        std::array<std::uint32_t, 3> lower{};
        const std::array<AutomatonGrid::Index, 3> firsts = {
            index + steps_[kRightMiddle] - 1, index + steps_[kLeftMiddle] - 1, index - 1};
        for (std::size_t run = 0; run < 3; ++run) {
            // Read one by one: a wide load over cells whose inflow a gift has just stored would
            // wait for that store.
            const AutomatonGrid::Index first = firsts[run];
            const __m128 potentials = _mm_setr_ps(potentialAt(first), potentialAt(first + 1),
                                                  potentialAt(first + 2), 0.0f);
            lower[run] =
                static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(potentials, giver))) & 7;
            double* differences = offer.differences.data() + 4 * run;
            _mm_store_pd(differences, _mm_sub_pd(giverWide, _mm_cvtps_pd(potentials)));
            _mm_store_pd(
                differences + 2,
                _mm_sub_pd(giverWide, _mm_cvtps_pd(_mm_movehl_ps(potentials, potentials))));
        }
        // A run's bits are rows r - 1, r, r + 1; the engine's order takes rows downward within
        // a side column, then r + 1 and r - 1 of the cell's own column.
        offer.mask = kRowsDownward[lower[0]] | kRowsDownward[lower[1]] << 3 |
                     (lower[2] >> 2 & 1) << 6 | (lower[2] & 1) << 7;
#else
        for (int k = 0; k < 8; ++k) {
            const float receiver = potentialAt(index + steps_[static_cast<std::size_t>(k)]);
            offer.mask |= static_cast<std::uint32_t>(potential > receiver) << k;
            offer.differences[kSlotOfNeighbour[k]] =
                static_cast<double>(potential) - static_cast<double>(receiver);
        }
#endif
        return offer;
    }

    // Where the side columns' middle cells are among the neighbour steps.
    static constexpr int kRightMiddle = 1;
    static constexpr int kLeftMiddle = 4;
    // Bits of rows r - 1, r, r + 1 turned into bits of rows r + 1, r, r - 1.
    static constexpr std::array<std::uint32_t, 8> kRowsDownward = {0, 4, 2, 6, 1, 5, 3, 7};
    // Where an Offer keeps the difference for neighbour k.
    static constexpr std::array<std::size_t, 8> kSlotOfNeighbour = {2, 1, 0, 6, 5, 4, 10, 8};

    static std::uint32_t state(const Cell& cell) {
        return cell.mark & AutomatonGrid::kStateBits;
    }
    static bool is(const Cell& cell, GridState wanted) {
        return state(cell) == static_cast<std::uint32_t>(wanted);
    }
    static void setState(Cell& cell, GridState wanted) {
        cell.mark = static_cast<std::uint16_t>((cell.mark & ~AutomatonGrid::kStateBits) |
                                               static_cast<std::uint16_t>(wanted));
    }

    AutomatonGrid& grid_;
    GridCell* cells_;
    const std::array<AutomatonGrid::Index, 8>& steps_;
};

}  // namespace weaver
