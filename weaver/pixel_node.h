// Positions and lists shared by the engine, the orderings and the skeleton extractor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace weaver {

// One grid position. Lists of them keep the order in which their elements were found; that
// order is part of every result, because the orderings visit elements in list order and
// accumulate float values in it.
struct PixelNode {
    std::int32_t column = 0;
    std::int32_t row = 0;

    friend bool operator==(const PixelNode&, const PixelNode&) = default;
};
using PixelList = std::vector<PixelNode>;

// The engine's neighbour order, as (column step, row step). Every neighbour walk of the engine
// and its orderings takes them in this order, which decides list orders and hence results.
inline constexpr std::array<PixelNode, 8> kNeighbourOffsets = {{
    {+1, +1},
    {+1, 0},
    {+1, -1},
    {-1, +1},
    {-1, 0},
    {-1, -1},
    {0, +1},
    {0, -1},
}};

// Flat cell indices of a column-major grid (see common/grid.h), as the skeleton extractor
// addresses its working grids.
using CellIndex = std::size_t;
using CellList = std::vector<CellIndex>;

// Neighbour steps as flat index differences in a column-major grid.
using NeighbourSteps = std::array<std::ptrdiff_t, 8>;

}  // namespace weaver
