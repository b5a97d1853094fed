// The part of a map pair the engine works on: every pixel that changes class and every pixel
// next to one (8-neighbours), and nothing else.
//
// Its cells are numbered in column-major scan order (columns ascending, rows ascending within
// a column), the order in which the engine scans for change regions and lists pixels in
// "SequenceMap.dat". Each cell knows its 8 neighbours as cell numbers, in the engine's
// neighbour order, so regions, seeds and orderings never address the full map. Built in time
// and memory proportional to the changed pixels (plus one counter per map column), by one
// streaming compare of the two maps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "weaver/class_raster.h"

namespace weaver {

// A cell number of a ChangeNeighbourhood.
using CellNumber = std::int32_t;
// No cell: outside the map, or a pixel that neither changes nor touches a change.
inline constexpr CellNumber kNoCell = -1;
using CellNeighbours = std::array<CellNumber, 8>;

struct ChangeNeighbourhood {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> columns;
    std::vector<std::int32_t> rows;
    std::vector<ClassNumber> sourceClasses;
    std::vector<ClassNumber> targetClasses;
    std::vector<CellNeighbours> neighbours;
    // Cells of column c are columnStart[c] to columnStart[c + 1] - 1, rows ascending.
    std::vector<CellNumber> columnStart;

    std::size_t size() const { return rows.size(); }
    bool changes(CellNumber cell) const {
        return sourceClasses[static_cast<std::size_t>(cell)] !=
               targetClasses[static_cast<std::size_t>(cell)];
    }
    // The cell at (column, row), or kNoCell.
    CellNumber cellAt(std::int32_t column, std::int32_t row) const;
};

// The rasters must have the same size, at most 2^31 - 1 pixels.
ChangeNeighbourhood buildChangeNeighbourhood(const ClassRaster& source, const ClassRaster& target);

}  // namespace weaver
