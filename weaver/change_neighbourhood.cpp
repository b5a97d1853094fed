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

// A run of rows [low, high] of one column.
struct RowSpan {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

// Appends to `out`, ascending, the rows of column c within one row of a changed pixel of
// column c - 1, c or c + 1: the union of the intervals [r - 1, r + 1] around those pixels,
// merged as the three sorted lists are walked together, as runs apart by at least one row.
void appendNeighbourhoodRuns(const ChangesByColumn& changes, std::int32_t c, std::int32_t width,
                             std::int32_t height, std::vector<RowSpan>& out) {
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
    RowSpan span;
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
        if (open && from <= span.high + 1) {
            span.high = std::max(span.high, to);
        } else {
            if (open) {
                out.push_back(span);
            }
            open = true;
            span = {from, to};
        }
    }
    if (open) {
        out.push_back(span);
    }
}

// Two passes over the columns, one to count the cells and runs and one to fill them in, so
// that every array is allocated once at its final size.
void listCells(const ChangesByColumn& changes, const ClassRaster& source, const ClassRaster& target,
               ChangeNeighbourhood& area) {
    std::vector<RowSpan> spans;
    std::size_t cellCount = 0;
    std::size_t runCount = 0;
    for (std::int32_t c = 0; c < area.width; ++c) {
        spans.clear();
        appendNeighbourhoodRuns(changes, c, area.width, area.height, spans);
        runCount += spans.size();
        for (const RowSpan& span : spans) {
            cellCount += static_cast<std::size_t>(span.high - span.low + 1);
        }
    }
    area.runs.reserve(runCount);
    area.sourceClasses.reserve(cellCount, source.narrow());
    area.targetClasses.reserve(cellCount, target.narrow());
    area.columnStart.assign(static_cast<std::size_t>(area.width) + 1, 0);
    area.columnRuns.assign(static_cast<std::size_t>(area.width) + 1, 0);
    CellNumber cell = 0;
    for (std::int32_t c = 0; c < area.width; ++c) {
        area.columnStart[static_cast<std::size_t>(c)] = cell;
        area.columnRuns[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(area.runs.size());
        spans.clear();
        appendNeighbourhoodRuns(changes, c, area.width, area.height, spans);
        for (const RowSpan& span : spans) {
            area.runs.push_back({span.low, cell});
            for (std::int32_t r = span.low; r <= span.high; ++r, ++cell) {
                const ClassNumber from = source.at(c, r);
                const ClassNumber to = target.at(c, r);
                area.sourceClasses.push_back(from);
                area.targetClasses.push_back(to);
                area.changingCells += from != to ? 1 : 0;
            }
        }
    }
    area.columnStart.back() = cell;
    area.columnRuns.back() = static_cast<std::uint32_t>(area.runs.size());
}

void indexBlocks(ChangeNeighbourhood& area) {
    const std::size_t blocks = (area.size() >> ChangeNeighbourhood::kBlockShift) + 1;
    area.blockColumns.resize(blocks);
    std::int32_t column = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t first = block << ChangeNeighbourhood::kBlockShift;
        while (column + 1 < area.width &&
               area.columnStart[static_cast<std::size_t>(column) + 1] <= first) {
            ++column;
        }
        area.blockColumns[block] = column;
    }
}

}  // namespace

CellNumber ChangeNeighbourhood::runEnd(std::int32_t column, std::uint32_t run) const {
    return run + 1 < columnRuns[static_cast<std::size_t>(column) + 1]
               ? runs[static_cast<std::size_t>(run) + 1].firstCell
               : columnStart[static_cast<std::size_t>(column) + 1];
}

// The cell's column lies between the columns of the first cells of its block and of the next.
std::int32_t ChangeNeighbourhood::columnOf(CellNumber cell) const {
    const std::size_t block = cell >> kBlockShift;
    const std::int32_t low = blockColumns[block];
    const std::int32_t high = block + 1 < blockColumns.size() ? blockColumns[block + 1] : width - 1;
    auto after =
        std::upper_bound(columnStart.begin() + low + 1, columnStart.begin() + high + 1, cell);
    return static_cast<std::int32_t>(after - columnStart.begin()) - 1;
}

std::uint32_t ChangeNeighbourhood::runOf(CellNumber cell, std::int32_t column) const {
    auto first = runs.begin() + columnRuns[static_cast<std::size_t>(column)];
    auto last = runs.begin() + columnRuns[static_cast<std::size_t>(column) + 1];
    auto after = std::upper_bound(first, last, cell, [](CellNumber wanted, const RowRun& run) {
        return wanted < run.firstCell;
    });
    return static_cast<std::uint32_t>(after - runs.begin()) - 1;
}

CellPlace ChangeNeighbourhood::placeOf(CellNumber cell) const {
    const std::int32_t column = columnOf(cell);
    const RowRun& run = runs[runOf(cell, column)];
    return {column, run.firstRow + static_cast<std::int32_t>(cell - run.firstCell)};
}

CellNumber ChangeNeighbourhood::cellAt(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= width) {
        return kNoCell;
    }
    const std::uint32_t firstRun = columnRuns[static_cast<std::size_t>(column)];
    auto first = runs.begin() + firstRun;
    auto last = runs.begin() + columnRuns[static_cast<std::size_t>(column) + 1];
    auto after = std::upper_bound(first, last, row, [](std::int32_t wanted, const RowRun& run) {
        return wanted < run.firstRow;
    });
    if (after == first) {
        return kNoCell;
    }
    const auto run = static_cast<std::uint32_t>(after - runs.begin()) - 1;
    const CellNumber cell = runs[run].firstCell + static_cast<CellNumber>(row - runs[run].firstRow);
    return cell < runEnd(column, run) ? cell : kNoCell;
}

// Rows row - 1 to row + 1 meet at most two runs: the one holding row + 1 or the last before
// it, and the one before that.
void ChangeNeighbourhood::threeRows(std::int32_t column, std::int32_t row, CellNumber* out) const {
    out[0] = out[1] = out[2] = kNoCell;
    if (column < 0 || column >= width) {
        return;
    }
    const std::uint32_t firstRun = columnRuns[static_cast<std::size_t>(column)];
    auto first = runs.begin() + firstRun;
    auto last = runs.begin() + columnRuns[static_cast<std::size_t>(column) + 1];
    auto after = std::upper_bound(first, last, row + 1, [](std::int32_t wanted, const RowRun& run) {
        return wanted < run.firstRow;
    });
    for (auto run = static_cast<std::uint32_t>(after - runs.begin()); run > firstRun;) {
        --run;
        const std::int32_t runFirst = runs[run].firstRow;
        const auto runLast =
            runFirst + static_cast<std::int32_t>(runEnd(column, run) - runs[run].firstCell) - 1;
        if (runLast < row - 1) {
            break;
        }
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t wanted = row + 1 - k;
            if (wanted >= runFirst && wanted <= runLast) {
                out[k] = runs[run].firstCell + static_cast<CellNumber>(wanted - runFirst);
            }
        }
    }
}

// The cells above and below a cell in its own column are the next and the last of its run.
CellNeighbours ChangeNeighbourhood::neighboursOf(CellNumber cell) const {
    const std::int32_t column = columnOf(cell);
    const std::uint32_t run = runOf(cell, column);
    const std::int32_t row =
        runs[run].firstRow + static_cast<std::int32_t>(cell - runs[run].firstCell);
    // The engine's order: (+1,+1), (+1,0), (+1,-1), (-1,+1), (-1,0), (-1,-1), (0,+1), (0,-1).
    CellNeighbours neighbours;
    threeRows(column + 1, row, neighbours.data());
    threeRows(column - 1, row, neighbours.data() + 3);
    neighbours[6] = cell + 1 < runEnd(column, run) ? cell + 1 : kNoCell;
    neighbours[7] = cell > runs[run].firstCell ? cell - 1 : kNoCell;
    return neighbours;
}

ChangeNeighbourhood buildChangeNeighbourhood(const ClassRaster& source, const ClassRaster& target) {
    ChangeNeighbourhood area;
    area.width = source.width();
    area.height = source.height();
    const ChangesByColumn changes = sortByColumn(source, target);
    listCells(changes, source, target, area);
    indexBlocks(area);
    return area;
}

}  // namespace weaver
