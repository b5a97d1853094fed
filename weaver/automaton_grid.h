// One change region laid out for the automaton's walk: every cell of the region's bounding box
// (seeds included, framed by one cell) in one flat array, column after column, 10 bytes each:
// potential, inflow, and a short word with the cell's state and its touched flag. A cell's
// 8 neighbours are fixed offsets away, so a walk along the growth front reads a few
// neighbouring cache lines per cell, and no neighbour table is kept. A cell's order value is
// written where the engine keeps it, by cell number, at the moment the cell switches.
//
// For a compact region (a lake: about 1.3 box cells per region cell) that is about 13 bytes per
// region cell, against 64 for the node window; a region that fills little of its box (a long
// diagonal road) is left to the node window, whose memory follows the cells.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/large_memory.h"
#include "weaver/change_neighbourhood.h"

namespace weaver {

// A cell that never receives (a source, or a cell outside the region) keeps this potential,
// above any giver's, so that "may p give to q" is the one comparison of two potentials. A
// source gives with kSourcePotential.
inline constexpr float kRefusingPotential = std::numeric_limits<float>::infinity();
inline constexpr float kSourcePotential = 1.0f;

// A cell's data side by side: a giver reads its neighbours' potentials and writes their
// inflows and marks, so one cache line serves all three. (Potentials in an array of their own
// took fewer instructions but twice the cache misses.) Packed: 6.4 cells to a cache line, and
// a float rarely straddles two.
struct __attribute__((packed)) GridCell {
    float potential = kRefusingPotential;
    float inflow = 0.0f;
    std::uint16_t mark = 0;
};
static_assert(sizeof(GridCell) == 10);

// A grid cell's state, the lowest three bits of its mark. Region cells move only forward:
// unreached, reached, switched, source. Outside cells (the frame, unchanged cells and cells of
// other regions) never give and never receive.
enum class GridState : std::uint16_t {
    kOutside = 0,
    kSource = 1,
    kUnreached = 2,
    kReached = 3,
    kSwitched = 4
};

class AutomatonGrid {
  public:
    using Index = std::int32_t;

    static constexpr std::uint16_t kStateBits = 7;
    static constexpr std::uint16_t kTouchedBit = 8;

    // Lays out `cells` (at least one, empty at the start) and `seeds` (full sources), both
    // cells of `area`; the order values will go to `orders`, by cell number of `area`. Returns
    // false, and keeps nothing, when the region fills too little of its box for a grid to pay.
    bool build(const ChangeNeighbourhood& area, std::span<const CellNumber> cells,
               std::span<const CellNumber> seeds, std::span<std::int32_t> orders);

    GridCell& operator[](Index index) { return cells_[static_cast<std::size_t>(index)]; }
    float potential(Index index) const { return cells_[static_cast<std::size_t>(index)].potential; }
    void setPotential(Index index, float potential) {
        cells_[static_cast<std::size_t>(index)].potential = potential;
    }
    // Gives the region cell at `index` its order value.
    void recordOrder(Index index, std::int32_t order) {
        const CellNumber cell =
            area_->cellAt(firstColumn_ + index / height_, firstRow_ + index % height_);
        orders_[static_cast<std::size_t>(cell)] = order;
    }
    std::size_t size() const { return cells_.size(); }
    // The grid steps to the 8 neighbours, in the engine's neighbour order.
    const std::array<Index, 8>& neighbourSteps() const { return steps_; }
    // The seeds' grid indices, in seed-list order.
    const std::vector<Index>& seedIndices() const { return seedIndices_; }
    std::int32_t cellCount() const { return cellCount_; }
    // The cells of one column of the grid: the index step from a column to the next.
    std::int32_t columnLength() const { return height_; }

    // The cell at (column, row), which must lie in the grid.
    const GridCell& at(std::int32_t column, std::int32_t row) const {
        return cells_[static_cast<std::size_t>(indexOf(column, row))];
    }
    // The potential of the region cell at (column, row) by the automaton's rule: a source's
    // is kSourcePotential.
    float potentialAt(std::int32_t column, std::int32_t row) const {
        const bool source =
            (at(column, row).mark & kStateBits) == static_cast<std::uint16_t>(GridState::kSource);
        return source ? kSourcePotential : at(column, row).potential;
    }

  private:
    Index indexOf(std::int32_t column, std::int32_t row) const {
        return (column - firstColumn_) * height_ + (row - firstRow_);
    }

    platform::LargeVector<GridCell> cells_;
    const ChangeNeighbourhood* area_ = nullptr;
    std::span<std::int32_t> orders_;
    std::vector<Index> seedIndices_;
    std::array<Index, 8> steps_{};
    std::int32_t firstColumn_ = 0;
    std::int32_t firstRow_ = 0;
    std::int32_t height_ = 0;
    std::int32_t cellCount_ = 0;
};

}  // namespace weaver
