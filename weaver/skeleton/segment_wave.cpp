/*
 * Runs, at most once per segment, a breadth-first wave from the segment's path pixels through
 * region pixels for up to reachDepth steps, listing each contour pixel it reaches once; of()
 * caches that list. A private stamp grid lets every wave start without clearing. Region pixels
 * take rising visit stamps, contour pixels take falling contour stamps, and every other cell keeps
 * kNeverEntered. The waves use the workspace's currentFront and nextFront as scratch.
 */
#include "weaver/skeleton/segment_wave.h"

#include <limits>
#include <utility>

namespace weaver {

namespace {

// This value lies above every visit stamp, so the check that skips cells this wave already entered
// also skips every cell outside the region and its contour.
constexpr std::int32_t kNeverEntered = std::numeric_limits<std::int32_t>::max();
// The stamp of a contour pixel that no wave has touched; wave n stamps its contour pixels with
// kUntouchedContour - n, so every contour stamp stays below every visit stamp (0 and above).
constexpr std::int32_t kUntouchedContour = -2;

}  // namespace

SegmentTouches::SegmentTouches(SkeletonWorkspace& workspace)
    : workspace_(workspace),
      stamps_(workspace.columnCount, workspace.rowCount, kNeverEntered),
      touches_(static_cast<std::size_t>(workspace.segmentCount())),
      known_(static_cast<std::size_t>(workspace.segmentCount()), false) {
    workspace.forEachBoxCell([&](Cell cell) {
        if (workspace.distanceGrid[cell] >= 0) {
            stamps_[cell] = 0;
        }
    });
    for (const Cell cell : workspace.contourList) {
        stamps_[cell] = kUntouchedContour;
    }
}

const CellList& SegmentTouches::of(std::int32_t segment) {
    const auto k = static_cast<std::size_t>(segment);
    if (!known_[k]) {
        runWave(segment, touches_[k]);
        known_[k] = true;
    }
    return touches_[k];
}

void SegmentTouches::runWave(std::int32_t segment, CellList& touched) {
    SkeletonWorkspace& w = workspace_;
    ++waveCount_;
    const std::int32_t visitStamp = waveCount_;
    const std::int32_t contourStamp = kUntouchedContour - waveCount_;
    w.currentFront.clear();
    const SegmentBounds bounds = w.segmentBounds[static_cast<std::size_t>(segment)];
    for (std::int32_t i = bounds.first; i <= bounds.last; ++i) {
        const Cell cell = w.nodeCell(w.segmentPath[static_cast<std::size_t>(i)]);
        stamps_[cell] = visitStamp;
        w.currentFront.push_back(cell);
    }
    for (std::int32_t step = 0; step < w.reachDepth && !w.currentFront.empty(); ++step) {
        w.nextFront.clear();
        for (const Cell cell : w.currentFront) {
            for (const std::ptrdiff_t offset : w.steps) {
                const Cell neighbour = cell + offset;
                const std::int32_t stamp = stamps_[neighbour];
                if (stamp >= visitStamp) {
                    continue;  // entered by this wave, or never entered by any
                }
                // A region pixel holds 0 or an earlier wave's stamp and joins the next front;
                // contour pixels never do, so no wave passes through the contour.
                if (stamp >= 0) {
                    stamps_[neighbour] = visitStamp;
                    w.nextFront.push_back(neighbour);
                } else if (stamp > contourStamp) {
                    // Stamping the pixel with this wave's contour stamp lists it only once per
                    // wave; an earlier wave's stamp is higher, so later waves still treat the
                    // pixel as untouched.
                    stamps_[neighbour] = contourStamp;
                    touched.push_back(neighbour);
                }
            }
        }
        std::swap(w.currentFront, w.nextFront);
    }
}

}  // namespace weaver
