// A rectangle of cells held in one flat vector, addressed as at(column, row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

// Cells are stored column by column (column-major), the order in which the engine and the
// skeleton scans walk them, so a scan touches memory in sequence.
template <typename Cell>
class Grid {
  public:
    Grid() = default;
    Grid(std::int32_t columnCount, std::int32_t rowCount, Cell initial)
        : columnCount_(columnCount),
          rowCount_(rowCount),
          cells_(static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount),
                 initial) {}

    std::int32_t columnCount() const { return columnCount_; }
    std::int32_t rowCount() const { return rowCount_; }

    Cell& at(std::int32_t column, std::int32_t row) { return cells_[indexOf(column, row)]; }
    const Cell& at(std::int32_t column, std::int32_t row) const {
        return cells_[indexOf(column, row)];
    }

    void fill(Cell value) { cells_.assign(cells_.size(), value); }

    // Flat access for hot loops: neighbours of cell i are i + columnStep * rowCount() + rowStep.
    Cell& operator[](std::size_t index) { return cells_[index]; }
    const Cell& operator[](std::size_t index) const { return cells_[index]; }
    std::size_t indexOf(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(rowCount_) +
               static_cast<std::size_t>(row);
    }

  private:
    std::int32_t columnCount_ = 0;
    std::int32_t rowCount_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace common
