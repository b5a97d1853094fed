#include "weaver/skeleton/burn_skeleton.h"

#include <utility>

#include "weaver/skeleton/exact_distance_transform.h"

namespace weaver {

namespace {

// One step of the fire, on the positions it has just reached (`front`, in order).
class BurnStep {
  public:
    BurnStep(common::Grid<std::int32_t>& mark, std::int32_t rowCount)
        : mark_(mark), column_(rowCount) {}

    // Fronts from opposite sides meet at q: burnt cells on both sides of one of the four axes.
    void meetAcross(const CellList& front) {
        for (const Cell q : front) {
            if (mark_[q] == kFireFrontMark &&
                (burntOnBothSides(q, column_) || burntOnBothSides(q, 1) ||
                 burntOnBothSides(q, column_ + 1) || burntOnBothSides(q, column_ - 1))) {
                mark_[q] = kSkeletonMark;
            }
        }
    }

    // Fronts meet in a gap of two: of the two pixels, the first in the front becomes skeleton.
    void meetInGapOfTwo(const CellList& front) {
        for (const Cell q : front) {
            for (const std::ptrdiff_t step :
                 {column_, -column_, std::ptrdiff_t{1}, std::ptrdiff_t{-1}}) {
                if (mark_[q] == kFireFrontMark && mark_[q + step] == kBurntMark &&
                    mark_[q - step] == kFireFrontMark && mark_[q - 2 * step] == kBurntMark) {
                    mark_[q] = kSkeletonMark;
                }
            }
        }
    }

    // Returns the number of skeleton pixels among the front; the others become burnt.
    std::int32_t classify(const CellList& front) {
        std::int32_t count = 0;
        for (const Cell q : front) {
            if (mark_[q] == kFireFrontMark) {
                mark_[q] = kBurntMark;
            } else {
                ++count;
            }
        }
        return count;
    }

  private:
    bool burntOnBothSides(Cell q, std::ptrdiff_t step) const {
        return mark_[q + step] == kBurntMark && mark_[q - step] == kBurntMark;
    }

    common::Grid<std::int32_t>& mark_;
    std::ptrdiff_t column_;
};

}  // namespace

std::int32_t burnSkeleton(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    auto& mark = w.markGrid;
    w.currentFront.assign(w.contourList.begin(), w.contourList.end());
    for (const Cell cell : w.contourList) {
        mark[cell] = kBurntMark;
    }
    BurnStep step(mark, w.rowCount);
    std::int32_t count = 0;
    while (!w.currentFront.empty()) {
        w.nextFront.clear();
        for (const Cell cell : w.currentFront) {
            for (std::size_t i = 0; i < 4; ++i) {  // the edge steps only
                const Cell q = cell + w.steps[i];
                if (w.distanceGrid[q] >= 0 && mark[q] == kUnmarked) {
                    mark[q] = kFireFrontMark;
                    w.nextFront.push_back(q);
                }
            }
        }
        step.meetAcross(w.nextFront);
        step.meetInGapOfTwo(w.nextFront);
        count += step.classify(w.nextFront);
        std::swap(w.currentFront, w.nextFront);
    }
    w.forEachBoxCell([&](Cell cell) {
        if (w.distanceGrid[cell] >= 0 && mark[cell] != kSkeletonMark) {
            mark[cell] = kUnmarked;
        }
    });
    return count;
}

void refineSkeletonDistances(SkeletonWorkspace& workspace) {
    auto& distance = workspace.distanceGrid;
    const common::Grid<std::int32_t> squared = squaredDistancesToSites(distance, kContourCell);
    workspace.forEachFramedCell([&](Cell cell) {
        if (workspace.markGrid[cell] == kSkeletonMark) {
            distance[cell] = squared[cell];
        }
    });
}

}  // namespace weaver
