#include "weaver/automaton_grid.h"

#include <algorithm>
#include <limits>

namespace weaver {
namespace {

// A box of up to this many cells is laid out as a grid however little of it the region fills.
constexpr std::int64_t kAlwaysGridCells = 1 << 16;
// A larger box is laid out only while it has at most this many cells per region cell or seed.
constexpr std::int64_t kMostBoxCellsPerCell = 4;

}  // namespace

bool AutomatonGrid::build(const ChangeNeighbourhood& area, std::span<const CellNumber> cells,
                          std::span<const CellNumber> seeds, std::span<std::int32_t> orders) {
    std::int32_t firstColumn = std::numeric_limits<std::int32_t>::max();
    std::int32_t lastColumn = std::numeric_limits<std::int32_t>::min();
    std::int32_t firstRow = firstColumn;
    std::int32_t lastRow = lastColumn;
    for (std::span<const CellNumber> list : {cells, seeds}) {
        for (CellNumber cell : list) {
            const CellPlace place = area.placeOf(cell);
            firstColumn = std::min(firstColumn, place.column);
            lastColumn = std::max(lastColumn, place.column);
            firstRow = std::min(firstRow, place.row);
            lastRow = std::max(lastRow, place.row);
        }
    }
    // One cell of frame on every side holds the neighbours of the cells on the box's edge.
    const std::int64_t width = std::int64_t{lastColumn} - firstColumn + 3;
    const std::int64_t height = std::int64_t{lastRow} - firstRow + 3;
    const std::int64_t boxCells = width * height;
    const auto listed = static_cast<std::int64_t>(cells.size() + seeds.size());
    if (boxCells > kAlwaysGridCells && boxCells > kMostBoxCellsPerCell * listed) {
        return false;
    }
    area_ = &area;
    orders_ = orders;
    firstColumn_ = firstColumn - 1;
    firstRow_ = firstRow - 1;
    height_ = static_cast<std::int32_t>(height);
    cellCount_ = static_cast<std::int32_t>(cells.size());
    cells_.assign(static_cast<std::size_t>(boxCells), GridCell{});
    for (CellNumber cell : cells) {
        const CellPlace place = area.placeOf(cell);
        const auto index = static_cast<std::size_t>(indexOf(place.column, place.row));
        cells_[index].mark = static_cast<std::uint16_t>(GridState::kUnreached);
        cells_[index].potential = 0.0f;
    }
    seedIndices_.clear();
    for (CellNumber seed : seeds) {
        const CellPlace place = area.placeOf(seed);
        const Index index = indexOf(place.column, place.row);
        cells_[static_cast<std::size_t>(index)].mark =
            static_cast<std::uint16_t>(GridState::kSource);
        seedIndices_.push_back(index);
    }
    // The engine's order: (+1,+1), (+1,0), (+1,-1), (-1,+1), (-1,0), (-1,-1), (0,+1), (0,-1).
    const Index h = height_;
    steps_ = {h + 1, h, h - 1, -h + 1, -h, -h - 1, 1, -1};
    return true;
}

}  // namespace weaver
