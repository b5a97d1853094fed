#include "weaver/skeleton/medial_skeleton.h"

#include <utility>

#include "weaver/skeleton/exact_distance_transform.h"

namespace weaver {

void collectContour(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    auto& distance = w.distanceGrid;
    w.contourList.clear();
    w.forEachBoxCell([&](Cell cell) {
        if (distance[cell] != kRegionCell) {
            return;
        }
        for (const std::ptrdiff_t step : w.steps) {
            const Cell neighbour = cell + step;
            if (distance[neighbour] == kOutsideCell) {
                distance[neighbour] = kContourCell;
                w.contourList.push_back(neighbour);
            }
        }
    });
}

std::int32_t propagateLevels(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    auto& distance = w.distanceGrid;
    w.currentFront.assign(w.contourList.begin(), w.contourList.end());
    std::int32_t level = 0;
    while (true) {
        ++level;
        w.nextFront.clear();
        for (const Cell cell : w.currentFront) {
            for (const std::ptrdiff_t step : w.steps) {
                const Cell neighbour = cell + step;
                if (distance[neighbour] == kRegionCell) {
                    distance[neighbour] = level;
                    w.nextFront.push_back(neighbour);
                }
            }
        }
        if (w.nextFront.empty()) {
            return level;
        }
        std::swap(w.currentFront, w.nextFront);
    }
}

void refineDistances(SkeletonWorkspace& workspace) {
    auto& distance = workspace.distanceGrid;
    const common::Grid<std::int32_t> squared = squaredDistancesToSites(distance, kContourCell);
    workspace.forEachBoxCell([&](Cell cell) {
        if (distance[cell] > 0) {
            distance[cell] = squared[cell];
        }
    });
}

namespace {

// Walks a plateau that starts at `cell` (value d) and continues along `step` while the values
// stay equal. Returns the number of steps t to its last cell when it ends with a drop, or 0 when
// it rises or, with `failOnNegative`, runs into a cell outside the region.
std::ptrdiff_t plateauLength(const common::Grid<std::int32_t>& distance, Cell cell,
                             std::ptrdiff_t step, bool failOnNegative) {
    for (std::ptrdiff_t t = 1;; ++t) {
        const std::int32_t here = distance[cell + t * step];
        const std::int32_t next = distance[cell + (t + 1) * step];
        if ((failOnNegative && next < 0) || here < next) {
            return 0;
        }
        if (next < here) {
            return t;
        }
    }
}

class RidgeMarker {
  public:
    explicit RidgeMarker(SkeletonWorkspace& workspace)
        : distance_(workspace.distanceGrid), mark_(workspace.markGrid), rows_(workspace.rowCount) {}

    std::int32_t count() const { return count_; }

    // The five tests of detectRidges at one pixel, in order, each independent of the others.
    void examine(Cell cell) {
        const std::int32_t d = distance_[cell];
        if (d <= 0 || mark_[cell] != kUnmarked) {
            return;
        }
        const std::ptrdiff_t column = rows_;
        const std::ptrdiff_t row = 1;
        if (strictMaximum(cell, d, column) || strictMaximum(cell, d, row) ||
            strictMaximum(cell, d, column + row) || strictMaximum(cell, d, column - row)) {
            mark_[cell] = kSkeletonMark;
            ++count_;
        }
        markPlateauMidpoint(cell, d, column, false);
        markPlateauMidpoint(cell, d, row, false);
        markPlateauMidpoint(cell, d, column + row, true);
        markPlateauMidpoint(cell, d, column - row, true);
    }

  private:
    bool strictMaximum(Cell cell, std::int32_t d, std::ptrdiff_t step) const {
        return distance_[cell + step] < d && distance_[cell - step] < d;
    }

    // A plateau along a diagonal fails at the region's edge; along a column or a row it ends
    // there with a drop.
    void markPlateauMidpoint(Cell cell, std::int32_t d, std::ptrdiff_t step, bool diagonal) {
        if (distance_[cell + step] != d || distance_[cell - step] >= d) {
            return;
        }
        const std::ptrdiff_t length = plateauLength(distance_, cell, step, diagonal);
        if (length == 0) {
            return;
        }
        const Cell midpoint = cell + (length / 2) * step;
        if (mark_[midpoint] == kUnmarked) {
            mark_[midpoint] = kSkeletonMark;
            ++count_;
        }
    }

    const common::Grid<std::int32_t>& distance_;
    common::Grid<std::int32_t>& mark_;
    std::ptrdiff_t rows_;
    std::int32_t count_ = 0;
};

}  // namespace

std::int32_t detectRidges(SkeletonWorkspace& workspace) {
    RidgeMarker marker(workspace);
    workspace.forEachBoxCell([&](Cell cell) { marker.examine(cell); });
    return marker.count();
}

}  // namespace weaver
