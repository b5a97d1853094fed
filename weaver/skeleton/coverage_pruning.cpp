/*
 * Prunes skeleton segments whose contour coverage other segments already provide. pruneByCoverage
 * zeroes the counts at contour pixels, and countCoverage marks every segment kept and adds one to
 * each contour pixel its wave touches. Passes in index order then drop any kept segment that is
 * not held at both ends and whose touched pixels all have counts of two or more. A drop can free a
 * neighbour's end, so passes repeat until one drops nothing.
 */
#include "weaver/skeleton/coverage_pruning.h"

#include "weaver/skeleton/segment_wave.h"

namespace weaver {

bool isHeldAt(const SkeletonWorkspace& workspace, std::int32_t segment, std::int32_t node) {
    const SkeletonWorkspace& w = workspace;
    // The segment's neighbours sit in segmentNeighbourList from neighbourStart[segment] up to, but
    // not including, neighbourStart[segment + 1].
    for (std::int32_t i = w.neighbourStart[segment]; i < w.neighbourStart[segment + 1]; ++i) {
        const std::int32_t other = w.segmentNeighbourList[i];
        if (w.segmentStates[other] == kSegmentKept &&
            (w.firstNodeOf(other) == node || w.lastNodeOf(other) == node)) {
            return true;
        }
    }
    return false;
}

bool removeWhenCovered(SkeletonWorkspace& workspace, const CellList& touched, std::int32_t segment,
                       std::int32_t removedState) {
    SkeletonWorkspace& w = workspace;
    for (const Cell cell : touched) {
        // A count of 1 means this segment is the only kept one reaching that pixel, and removing
        // it would leave the pixel unreached.
        if (w.markGrid[cell] == 1) {
            return false;
        }
    }
    w.segmentStates[segment] = removedState;
    // The counts change only after the whole check passes, so a failed test leaves them as they
    // were.
    for (const Cell cell : touched) {
        --w.markGrid[cell];
    }
    return true;
}

namespace {

bool isHeldAtBothEnds(const SkeletonWorkspace& w, std::int32_t segment) {
    return isHeldAt(w, segment, w.firstNodeOf(segment)) &&
           isHeldAt(w, segment, w.lastNodeOf(segment));
}

// The counting pass: every segment kept, every contour pixel's coverage the number of segments
// whose wave touches it.
void countCoverage(SkeletonWorkspace& w, SegmentTouches& touches) {
    for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
        w.segmentStates[k] = kSegmentKept;
        for (const Cell cell : touches.of(k)) {
            ++w.markGrid[cell];
        }
    }
}

}  // namespace

void pruneByCoverage(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    w.forEachBoxCell([&](Cell cell) { w.markGrid[cell] = kUnmarked; });
    for (const Cell cell : w.contourList) {
        w.markGrid[cell] = 0;
    }
    SegmentTouches touches(w);
    countCoverage(w, touches);
    for (bool removed = true; removed;) {
        removed = false;
        for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
            // removeWhenCovered comes last in the condition because it changes counts and state,
            // and it must run only for kept segments that are not held at both ends.
            if (w.segmentStates[k] == kSegmentKept && !isHeldAtBothEnds(w, k) &&
                removeWhenCovered(w, touches.of(k), k, kSegmentUnselected)) {
                removed = true;
            }
        }
    }
}

}  // namespace weaver
