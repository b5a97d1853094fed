#include "weaver/change_neighbourhood.h"

#include <algorithm>

namespace weaver {
namespace {

// The changed pixels sorted by column, rows ascending within a column: one streaming compare
// counts the changes of every column, a second files them, so no list of all changes in row
// order is ever held.
struct ChangesByColumn {
    std::vector<std::uint32_t> start;  // width + 1 entries
    platform::LargeVector<std::int32_t> rows;
};

ChangesByColumn sortByColumn(const ClassRaster& source, const ClassRaster& target) {
    const auto columns = static_cast<std::size_t>(source.width());
    ChangesByColumn sorted;
    sorted.start.assign(columns + 1, 0);
    source.forEachChange(target, [&](std::int32_t c, std::int32_t) {
        ++sorted.start[static_cast<std::size_t>(c) + 1];
    });
    for (std::size_t c = 0; c < columns; ++c) {
        sorted.start[c + 1] += sorted.start[c];
    }
    std::vector<std::uint32_t> next(sorted.start.begin(), sorted.start.end() - 1);
    sorted.rows.resize(sorted.start.back());
    source.forEachChange(target, [&](std::int32_t c, std::int32_t r) {
        sorted.rows[next[static_cast<std::size_t>(c)]++] = r;
    });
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
    area.sourceClasses.reserve(count, source.narrow());
    area.targetClasses.reserve(count, target.narrow());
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

// The first cell of column `column` whose row is at least `row`, found from `from` on; the
// column's end when there is none.
CellNumber firstAtOrAbove(const ChangeNeighbourhood& area, std::int32_t column, std::int32_t row,
                          CellNumber from) {
    const CellNumber end = area.columnStart[static_cast<std::size_t>(column) + 1];
    while (from < end && area.rows[static_cast<std::size_t>(from)] < row) {
        ++from;
    }
    return from;
}

// Where the side columns of every changing cell start near its row. The cells of a column are
// visited with rows ascending, so each search goes on from where the last one stopped.
void linkSides(ChangeNeighbourhood& area, std::size_t changedCount) {
    area.changeNumbers.assign(area.rows.size(), kUnchanged);
    area.sides.reserve(changedCount);
    for (std::int32_t c = 0; c < area.width; ++c) {
        CellNumber left = c > 0 ? area.columnStart[static_cast<std::size_t>(c) - 1] : 0;
        CellNumber right = area.columnStart[static_cast<std::size_t>(c) + 1];
        for (CellNumber cell = area.columnStart[static_cast<std::size_t>(c)];
             cell < area.columnStart[static_cast<std::size_t>(c) + 1]; ++cell) {
            if (!area.changes(cell)) {
                continue;
            }
            const std::int32_t r = area.rows[static_cast<std::size_t>(cell)];
            left = c > 0 ? firstAtOrAbove(area, c - 1, r - 1, left) : kNoCell;
            right = c + 1 < area.width ? firstAtOrAbove(area, c + 1, r - 1, right) : kNoCell;
            area.changeNumbers[static_cast<std::size_t>(cell)] =
                static_cast<std::int32_t>(area.sides.size());
            area.sides.push_back({c, left, right});
        }
    }
}

// The cell of row `row` among the cells from `from` on, before `end`; kNoCell when none.
CellNumber findRow(const ChangeNeighbourhood& area, CellNumber from, CellNumber end,
                   std::int32_t row) {
    for (CellNumber cell = from; cell != kNoCell && cell < end; ++cell) {
        const std::int32_t found = area.rows[static_cast<std::size_t>(cell)];
        if (found >= row) {
            return found == row ? cell : kNoCell;
        }
    }
    return kNoCell;
}

}  // namespace

std::int32_t ChangeNeighbourhood::columnOf(CellNumber cell) const {
    auto after = std::upper_bound(columnStart.begin(), columnStart.end(), cell);
    return static_cast<std::int32_t>(after - columnStart.begin()) - 1;
}

// A changing cell starts its side searches where linkSides left them; another cell searches
// its side columns first.
CellNeighbours ChangeNeighbourhood::neighboursOf(CellNumber cell) const {
    const std::int32_t number = changeNumber(cell);
    const std::int32_t row = rows[static_cast<std::size_t>(cell)];
    SideStarts side;
    if (number != kUnchanged) {
        side = sides[static_cast<std::size_t>(number)];
    } else {
        side.column = columnOf(cell);
        side.left = side.column > 0 ? cellAtOrAbove(side.column - 1, row - 1) : kNoCell;
        side.right = side.column + 1 < width ? cellAtOrAbove(side.column + 1, row - 1) : kNoCell;
    }
    const auto c = static_cast<std::size_t>(side.column);
    const CellNumber leftEnd = columnStart[c];
    const CellNumber sameEnd = columnStart[c + 1];
    const CellNumber rightEnd = side.right == kNoCell ? kNoCell : columnStart[c + 2];
    // The engine's order: (+1,+1), (+1,0), (+1,-1), (-1,+1), (-1,0), (-1,-1), (0,+1), (0,-1).
    return {findRow(*this, side.right, rightEnd, row + 1),
            findRow(*this, side.right, rightEnd, row),
            findRow(*this, side.right, rightEnd, row - 1),
            findRow(*this, side.left, leftEnd, row + 1),
            findRow(*this, side.left, leftEnd, row),
            findRow(*this, side.left, leftEnd, row - 1),
            findRow(*this, cell + 1, sameEnd, row + 1),
            cell > leftEnd ? findRow(*this, cell - 1, cell, row - 1) : kNoCell};
}

CellNumber ChangeNeighbourhood::cellAtOrAbove(std::int32_t column, std::int32_t row) const {
    auto first = rows.begin() + columnStart[static_cast<std::size_t>(column)];
    auto last = rows.begin() + columnStart[static_cast<std::size_t>(column) + 1];
    return static_cast<CellNumber>(std::lower_bound(first, last, row) - rows.begin());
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
    const ChangesByColumn changes = sortByColumn(source, target);
    listCells(changes, source, target, area);
    linkSides(area, changes.rows.size());
    return area;
}

}  // namespace weaver
