// The part of a map pair the engine works on: every pixel that changes class and every pixel
// next to one (8-neighbours), and nothing else.
//
// Its cells are numbered in column-major scan order (columns ascending, rows ascending within
// a column), the order in which the engine scans for change regions and lists pixels in
// "SequenceMap.dat". A column's cells are held as runs of consecutive rows, each run as its
// first row and first cell number: a cell's row, and the cell at a row, are found by a search
// among the few runs of one column, and the 8 neighbours of a cell among the runs of its own
// and its two side columns. Regions, seeds and orderings never address the full map. Built in
// time and memory proportional to the changed pixels (plus two counters per map column), by
// two streaming compares of the two maps (one counts the changes of every column, one files
// them): 2 bytes per cell (8 with more than 256 classes) and 8 per run of rows, that is at
// most 4 per cell, since a run holds at least two rows (one changed pixel and a neighbour).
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
    // Gives the memory back (assigning an empty list would keep it).
    void release() {
        platform::LargeVector<std::uint8_t>().swap(narrow_);
        platform::LargeVector<ClassNumber>().swap(wideNumbers_);
    }

  private:
    bool wide_ = false;
    platform::LargeVector<std::uint8_t> narrow_;
    platform::LargeVector<ClassNumber> wideNumbers_;
};

// A run of consecutive rows of one column: its cells are numbered from `firstCell` on.
struct RowRun {
    std::int32_t firstRow = 0;
    CellNumber firstCell = 0;
};

// Where a cell lies on the map.
struct CellPlace {
    std::int32_t column = 0;
    std::int32_t row = 0;
};

// The arrays of a pair with many changes are large blocks, which large pages make cheap to
// touch; those of a small pair come from the ordinary heap.
struct ChangeNeighbourhood {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Cells of column c are columnStart[c] to columnStart[c + 1] - 1, rows ascending.
    std::vector<CellNumber> columnStart;
    // Runs of column c are columnRuns[c] to columnRuns[c + 1] - 1, rows ascending; two runs of
    // a column are always apart by at least one row.
    std::vector<std::uint32_t> columnRuns;
    platform::LargeVector<RowRun> runs;
    // The column of every (1 << kBlockShift)-th cell, where the search for a cell's column starts.
    static constexpr int kBlockShift = 8;
    std::vector<std::int32_t> blockColumns;
    // Only the search for change regions reads the classes: it releases them when it is done.
    CellClasses sourceClasses;
    CellClasses targetClasses;
    std::size_t changingCells = 0;

    std::size_t size() const { return columnStart.empty() ? 0 : columnStart.back(); }
    std::size_t changedCount() const { return changingCells; }
    bool changes(CellNumber cell) const {
        return sourceClasses[static_cast<std::size_t>(cell)] !=
               targetClasses[static_cast<std::size_t>(cell)];
    }
    CellPlace placeOf(CellNumber cell) const;
    std::int32_t columnOf(CellNumber cell) const;
    // The cell at (column, row), or kNoCell.
    CellNumber cellAt(std::int32_t column, std::int32_t row) const;
    // The 8 neighbours of `cell` in the engine's order, kNoCell where there is none.
    CellNeighbours neighboursOf(CellNumber cell) const;
    // The cell after the last of run `run` of column `column`.
    CellNumber runEnd(std::int32_t column, std::uint32_t run) const;

  private:
    // The run of `column` that holds `cell`.
    std::uint32_t runOf(CellNumber cell, std::int32_t column) const;
    // The cells of rows row + 1, row and row - 1 of `column` (kNoCell where there is none) into
    // `out`, from its first entry on.
    void threeRows(std::int32_t column, std::int32_t row, CellNumber* out) const;
};

// The rasters must have the same size, at most 2^31 pixels.
ChangeNeighbourhood buildChangeNeighbourhood(const ClassRaster& source, const ClassRaster& target);

}  // namespace weaver
