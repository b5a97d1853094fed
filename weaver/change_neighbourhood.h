// The part of a map pair the engine works on: every pixel that changes class and every pixel
// next to one (8-neighbours), and nothing else.
//
// Its cells are numbered in column-major scan order (columns ascending, rows ascending within
// a column), the order in which the engine scans for change regions and lists pixels in
// "SequenceMap.dat". The 8 neighbours of a cell are found as cell numbers, in the engine's
// neighbour order, among a few cells of its own and its two side columns; a changing cell
// keeps where its side columns start near its row. Regions, seeds and orderings never address
// the full map. Built in time and memory proportional to the changed pixels (plus two counters
// per map column), by two streaming compares of the two maps (one counts the changes of every
// column, one files them): 10 bytes per cell (16 with more than 256 classes) and 12 more per
// changing cell.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/large_memory.h"
#include "weaver/class_raster.h"

namespace weaver {

// A cell number of a ChangeNeighbourhood. Unsigned, because a map of 2^31 pixels may have 2^31
// cells: the cell count, the end of the last column and the cell after the last one must be
// numbers too.
using CellNumber = std::uint32_t;
// No cell: outside the map, or a pixel that neither changes nor touches a change.
inline constexpr CellNumber kNoCell = std::numeric_limits<CellNumber>::max();
inline constexpr std::int32_t kUnchanged = -1;
using CellNeighbours = std::array<CellNumber, 8>;

// The class number of every cell, one byte each while the raster's numbers fit one (a
// land-cover series has a handful of classes), four bytes otherwise.
class CellClasses {
  public:
    void reserve(std::size_t count, bool narrow) {
        wide_ = !narrow;
        narrow ? narrow_.reserve(count) : wideNumbers_.reserve(count);
    }
    void push_back(ClassNumber number) {
        wide_ ? wideNumbers_.push_back(number)
              : narrow_.push_back(static_cast<std::uint8_t>(number));
    }
    ClassNumber operator[](std::size_t cell) const {
        return wide_ ? wideNumbers_[cell] : narrow_[cell];
    }

  private:
    bool wide_ = false;
    platform::LargeVector<std::uint8_t> narrow_;
    platform::LargeVector<ClassNumber> wideNumbers_;
};

// The arrays of a pair with many changes are large blocks, which large pages make cheap to
// touch; those of a small pair come from the ordinary heap.
struct ChangeNeighbourhood {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Cells of column c are columnStart[c] to columnStart[c + 1] - 1, rows ascending.
    std::vector<CellNumber> columnStart;
    platform::LargeVector<std::int32_t> rows;
    CellClasses sourceClasses;
    CellClasses targetClasses;
    // Per cell: its number among the changing cells, in cell order, or kUnchanged. Per-pixel
    // results of the changing cells are kept by this number.
    platform::LargeVector<std::int32_t> changeNumbers;
    // By change number: the cell's column, and the first cell of the column to its left and to
    // its right whose row is at least one below its own (kNoCell without such a column).
    struct SideStarts {
        std::int32_t column = 0;
        CellNumber left = kNoCell;
        CellNumber right = kNoCell;
    };
    platform::LargeVector<SideStarts> sides;

    std::size_t size() const { return rows.size(); }
    std::size_t changedCount() const { return sides.size(); }
    std::int32_t changeNumber(CellNumber cell) const {
        return changeNumbers[static_cast<std::size_t>(cell)];
    }
    bool changes(CellNumber cell) const {
        return sourceClasses[static_cast<std::size_t>(cell)] !=
               targetClasses[static_cast<std::size_t>(cell)];
    }
    std::int32_t columnOf(CellNumber cell) const;
    // The cell at (column, row), or kNoCell.
    CellNumber cellAt(std::int32_t column, std::int32_t row) const;
    // The 8 neighbours of `cell` in the engine's order, kNoCell where there is none.
    CellNeighbours neighboursOf(CellNumber cell) const;
    // The first cell of `column` whose row is at least `row`, or the column's end.
    CellNumber cellAtOrAbove(std::int32_t column, std::int32_t row) const;
};

// The rasters must have the same size, at most 2^31 pixels.
ChangeNeighbourhood buildChangeNeighbourhood(const ClassRaster& source, const ClassRaster& target);

}  // namespace weaver
