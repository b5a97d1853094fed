#include "weaver/change_neighbourhood.h"

#include <algorithm>

#include "weaver/pixel_node.h"

namespace weaver {
namespace {

// The changed pixels sorted by column, rows ascending within a column: a counting sort of the
// row-ordered compare.
struct ChangesByColumn {
    std::vector<std::uint32_t> start;  // width + 1 entries
    std::vector<std::int32_t> rows;
};

ChangesByColumn sortByColumn(const std::vector<std::uint32_t>& changed, std::int32_t width) {
    const auto columns = static_cast<std::uint32_t>(width);
    ChangesByColumn sorted;
    sorted.start.assign(columns + 1, 0);
    for (std::uint32_t pixel : changed) {
        ++sorted.start[pixel % columns + 1];
    }
    for (std::uint32_t c = 0; c < columns; ++c) {
        sorted.start[c + 1] += sorted.start[c];
    }
    std::vector<std::uint32_t> next(sorted.start.begin(), sorted.start.end() - 1);
    sorted.rows.resize(changed.size());
    for (std::uint32_t pixel : changed) {
        sorted.rows[next[pixel % columns]++] = static_cast<std::int32_t>(pixel / columns);
    }
    return sorted;
}

// Appends to `out`, ascending, the rows of column c within one row of a changed pixel of
// column c - 1, c or c + 1: the union of the intervals [r - 1, r + 1] around those pixels,
// merged as the three sorted lists are walked together.
void appendNeighbourhoodRows(const ChangesByColumn& changes, std::int32_t c, std::int32_t width,
                             std::int32_t height, std::vector<std::int32_t>& out) {
    std::array<std::uint32_t, 3> next{};
    std::array<std::uint32_t, 3> end{};
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t column = c - 1 + k;
        if (column >= 0 && column < width) {
            next[k] = changes.start[static_cast<std::size_t>(column)];
            end[k] = changes.start[static_cast<std::size_t>(column) + 1];
        }
    }
    bool open = false;
    std::int32_t low = 0;
    std::int32_t high = 0;
    auto emit = [&] {
        for (std::int32_t r = low; open && r <= high; ++r) {
            out.push_back(r);
        }
    };
    while (true) {
        std::int32_t pick = -1;
        for (std::int32_t k = 0; k < 3; ++k) {
            if (next[k] < end[k] &&
                (pick < 0 || changes.rows[next[k]] < changes.rows[next[pick]])) {
                pick = k;
            }
        }
        if (pick < 0) {
            break;
        }
        const std::int32_t row = changes.rows[next[pick]++];
        const std::int32_t from = std::max(row - 1, 0);
        const std::int32_t to = std::min(row + 1, height - 1);
        if (open && from <= high + 1) {
            high = std::max(high, to);
        } else {
            emit();
            open = true;
            low = from;
            high = to;
        }
    }
    emit();
}

// Two passes over the columns, one to count the cells and one to fill them in, so that every
// array is allocated once at its final size.
void listCells(const ChangesByColumn& changes, const ClassRaster& source, const ClassRaster& target,
               ChangeNeighbourhood& area) {
    std::vector<std::int32_t> rows;
    std::size_t count = 0;
    for (std::int32_t c = 0; c < area.width; ++c) {
        rows.clear();
        appendNeighbourhoodRows(changes, c, area.width, area.height, rows);
        count += rows.size();
    }
    area.rows.reserve(count);
    area.sourceClasses.reserve(count);
    area.targetClasses.reserve(count);
    area.columnStart.assign(static_cast<std::size_t>(area.width) + 1, 0);
    for (std::int32_t c = 0; c < area.width; ++c) {
        area.columnStart[static_cast<std::size_t>(c)] = static_cast<CellNumber>(area.rows.size());
        rows.clear();
        appendNeighbourhoodRows(changes, c, area.width, area.height, rows);
        for (std::int32_t r : rows) {
            area.rows.push_back(r);
            area.sourceClasses.push_back(source.at(c, r));
            area.targetClasses.push_back(target.at(c, r));
        }
    }
    area.columnStart.back() = static_cast<CellNumber>(area.rows.size());
}

// The cells of one column, searched by row with a start that only moves forward, as the
// cells of the neighbouring column are visited with rows ascending.
class ColumnCursor {
  public:
    ColumnCursor(const ChangeNeighbourhood& area, std::int32_t column) : rows_(area.rows) {
        if (column >= 0 && column < area.width) {
            next_ = area.columnStart[static_cast<std::size_t>(column)];
            end_ = area.columnStart[static_cast<std::size_t>(column) + 1];
        }
    }
    void skipBelow(std::int32_t row) {
        while (next_ < end_ && rows_[static_cast<std::size_t>(next_)] < row) {
            ++next_;
        }
    }
    CellNumber find(std::int32_t row) const {
        for (CellNumber cell = next_; cell < end_ && rows_[static_cast<std::size_t>(cell)] <= row;
             ++cell) {
            if (rows_[static_cast<std::size_t>(cell)] == row) {
                return cell;
            }
        }
        return kNoCell;
    }

  private:
    const std::vector<std::int32_t>& rows_;
    CellNumber next_ = 0;
    CellNumber end_ = 0;
};

// Neighbours of the changing cells in the engine's order: (+1,+1), (+1,0), (+1,-1), (-1,+1),
// (-1,0), (-1,-1), (0,+1), (0,-1) as (column step, row step).
void linkNeighbours(ChangeNeighbourhood& area, std::size_t changedCount) {
    area.changeNumbers.assign(area.rows.size(), kUnchanged);
    area.neighbours.reserve(changedCount);
    for (std::int32_t c = 0; c < area.width; ++c) {
        ColumnCursor right(area, c + 1);
        ColumnCursor left(area, c - 1);
        ColumnCursor same(area, c);
        for (CellNumber cell = area.columnStart[static_cast<std::size_t>(c)];
             cell < area.columnStart[static_cast<std::size_t>(c) + 1]; ++cell) {
            if (!area.changes(cell)) {
                continue;
            }
            const std::int32_t r = area.rows[static_cast<std::size_t>(cell)];
            right.skipBelow(r - 1);
            left.skipBelow(r - 1);
            same.skipBelow(r - 1);
            area.changeNumbers[static_cast<std::size_t>(cell)] =
                static_cast<std::int32_t>(area.neighbours.size());
            area.neighbours.push_back({right.find(r + 1), right.find(r), right.find(r - 1),
                                       left.find(r + 1), left.find(r), left.find(r - 1),
                                       same.find(r + 1), same.find(r - 1)});
        }
    }
}

}  // namespace

std::int32_t ChangeNeighbourhood::columnOf(CellNumber cell) const {
    auto after = std::upper_bound(columnStart.begin(), columnStart.end(), cell);
    return static_cast<std::int32_t>(after - columnStart.begin()) - 1;
}

CellNeighbours ChangeNeighbourhood::neighboursOf(CellNumber cell) const {
    const std::int32_t number = changeNumber(cell);
    if (number != kUnchanged) {
        return neighbours[static_cast<std::size_t>(number)];
    }
    const std::int32_t column = columnOf(cell);
    const std::int32_t row = rows[static_cast<std::size_t>(cell)];
    CellNeighbours found{};
    for (std::size_t k = 0; k < found.size(); ++k) {
        const std::int32_t r = row + kNeighbourOffsets[k].row;
        found[k] = r < 0 || r >= height ? kNoCell : cellAt(column + kNeighbourOffsets[k].column, r);
    }
    return found;
}

CellNumber ChangeNeighbourhood::cellAt(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= width) {
        return kNoCell;
    }
    auto first = rows.begin() + columnStart[static_cast<std::size_t>(column)];
    auto last = rows.begin() + columnStart[static_cast<std::size_t>(column) + 1];
    auto found = std::lower_bound(first, last, row);
    return found != last && *found == row ? static_cast<CellNumber>(found - rows.begin()) : kNoCell;
}

ChangeNeighbourhood buildChangeNeighbourhood(const ClassRaster& source, const ClassRaster& target) {
    ChangeNeighbourhood area;
    area.width = source.width();
    area.height = source.height();
    std::vector<std::uint32_t> changed;
    source.appendChanges(target, changed);
    const ChangesByColumn changes = sortByColumn(changed, area.width);
    changed = {};
    listCells(changes, source, target, area);
    linkNeighbours(area, changes.rows.size());
    return area;
}

}  // namespace weaver
