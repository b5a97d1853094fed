/*
 * Picks the skeleton segments whose pixels are kept, in two steps that share SegmentTouches (the
 * contour pixels each segment's wave reached) and pass state through markGrid at contour pixels.
 * selectCentralCover marks contour pixels kCoveredMark, segment by segment in order of mean
 * endDistance, until all are covered. pruneByThickCover expects those marks: it grows runs of kept
 * segments from the thickest selected one and turns covered pixels into kKeptCoverMark. It then
 * rewrites each contour pixel as a count of kept segments and hands one-end-held kept segments
 * back to the selection while removeWhenCovered allows.
 */
#include "weaver/skeleton/central_cover_pruning.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "weaver/skeleton/coverage_pruning.h"

namespace weaver {

namespace {

// The sum is 64-bit and the quotient truncates: nodes with end distances 3, 4 and 4 give 11 / 3 =
// 3.
template <typename Value>
std::vector<std::int32_t> segmentMeans(const SkeletonWorkspace& w, Value&& value) {
    std::vector<std::int32_t> means;
    for (const SegmentBounds bounds : w.segmentBounds) {
        std::int64_t sum = 0;
        for (std::int32_t i = bounds.first; i <= bounds.last; ++i) {
            sum += value(w.segmentPath[i]);
        }
        means.push_back(static_cast<std::int32_t>(sum / (bounds.last - bounds.first + 1)));
    }
    return means;
}

}  // namespace

std::vector<std::int32_t> meanEndDistances(const SkeletonWorkspace& workspace) {
    return segmentMeans(
        workspace, [&](std::int32_t node) { return workspace.skeletonNodes[node].endDistance; });
}

std::vector<std::int32_t> meanThicknesses(const SkeletonWorkspace& workspace) {
    return segmentMeans(workspace, [&](std::int32_t node) {
        return workspace.distanceGrid[workspace.nodeCell(node)];
    });
}

void selectCentralCover(SkeletonWorkspace& workspace, SegmentTouches& touches) {
    SkeletonWorkspace& w = workspace;
    const std::vector<std::int32_t> means = meanEndDistances(w);
    std::vector<std::int32_t> order(means.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return means[a] < means[b]; });
    // Clears every framed cell, so that kCoveredMark ends up only on contour pixels this selection
    // reached.
    w.forEachFramedCell([&](Cell cell) { w.markGrid[cell] = kUnmarked; });
    std::int32_t remaining = w.contourCount();
    for (const std::int32_t k : order) {
        // A segment is selected even if it reaches no new pixel. Because the check comes after it,
        // the segment that covers the last pixel is the last one selected.
        w.segmentStates[k] = kSegmentSelected;
        for (const Cell cell : touches.of(k)) {
            if (w.markGrid[cell] == kUnmarked) {
                w.markGrid[cell] = kCoveredMark;
                --remaining;
            }
        }
        if (remaining == 0) {
            return;
        }
    }
}

namespace {

// Index of the selected segment with the greatest mean thickness among `candidates`, the first
// of equal ones, or -1.
template <typename Candidates>
std::int32_t thickestSelected(const SkeletonWorkspace& w,
                              const std::vector<std::int32_t>& thickness,
                              const Candidates& candidates) {
    std::int32_t best = -1;
    for (const std::int32_t k : candidates) {
        // The strict > keeps the first of equal thicknesses, so ties go by candidate order: index
        // order for all segments, list order for neighbours.
        if (w.segmentStates[k] == kSegmentSelected &&
            (best < 0 || thickness[k] > thickness[best])) {
            best = k;
        }
    }
    return best;
}

// Grows the kept set: from the thickest selected segment along the thickest selected
// neighbours, again from the thickest remaining one while contour pixels are uncovered.
void growKeptRuns(SkeletonWorkspace& w, SegmentTouches& touches,
                  const std::vector<std::int32_t>& thickness) {
    std::vector<std::int32_t> allSegments(static_cast<std::size_t>(w.segmentCount()));
    std::iota(allSegments.begin(), allSegments.end(), 0);
    std::int32_t remaining = w.contourCount();
    while (remaining > 0) {
        std::int32_t current = thickestSelected(w, thickness, allSegments);
        if (current < 0) {
            return;  // not reached: the selection covers the contour
        }
        // A run goes on until no neighbour is selected, even after remaining reaches zero. Each
        // segment turns kept before the search, so the run never comes back to it.
        while (current >= 0) {
            w.segmentStates[current] = kSegmentKept;
            for (const Cell cell : touches.of(current)) {
                if (w.markGrid[cell] == kCoveredMark) {
                    w.markGrid[cell] = kKeptCoverMark;
                    --remaining;
                }
            }
            // Segment k's neighbours sit in segmentNeighbourList between neighbourStart[k] and
            // neighbourStart[k + 1].
            const std::span<const std::int32_t> neighbours(
                w.segmentNeighbourList.begin() + w.neighbourStart[current],
                w.segmentNeighbourList.begin() + w.neighbourStart[current + 1]);
            current = thickestSelected(w, thickness, neighbours);
        }
    }
}

void countKeptCoverage(SkeletonWorkspace& w, SegmentTouches& touches) {
    for (const Cell cell : w.contourList) {
        // Each contour pixel ends up with the number of kept segments whose touch list holds it.
        w.markGrid[cell] = 0;
    }
    for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
        if (w.segmentStates[k] == kSegmentKept) {
            for (const Cell cell : touches.of(k)) {
                ++w.markGrid[cell];
            }
        }
    }
}

}  // namespace

void pruneByThickCover(SkeletonWorkspace& workspace, SegmentTouches& touches) {
    SkeletonWorkspace& w = workspace;
    const std::vector<std::int32_t> thickness = meanThicknesses(w);
    growKeptRuns(w, touches, thickness);
    countKeptCoverage(w, touches);
    // A removal changes states and counts that earlier segments were judged against, so passes
    // repeat until one pass removes nothing.
    for (bool pruned = true; pruned;) {
        pruned = false;
        for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
            if (w.segmentStates[k] != kSegmentKept) {
                continue;
            }
            const bool heldFirst = isHeldAt(w, k, w.firstNodeOf(k));
            const bool heldLast = isHeldAt(w, k, w.lastNodeOf(k));
            // A pruned segment goes back to the selection, not out of it.
            if (heldFirst != heldLast && removeWhenCovered(w, touches.of(k), k, kSegmentSelected)) {
                pruned = true;
            }
        }
    }
}

}  // namespace weaver
