// The wave of a segment, shared by the coverage pruning of the medial method and the
// central cover pruning of the burn method.
//
// The wave starts from the segment's nodes and runs reachDepth steps through region pixels in
// kStepOffsets order; it touches every contour pixel within reach once. It depends only on the
// segment, the region and reachDepth, never on what earlier waves left in the grids (each wave
// uses fresh stamps), so it touches the same contour pixels in every pass. SegmentTouches
// therefore runs each segment's wave once and keeps the touched contour pixels, in touch order,
// for every later test of that segment: a test that fails at its first contour pixel of coverage
// 1 fails on the same pixel, and a test that passes lists the same pixels. Stamps written into
// distanceGrid and markGrid would only serve to keep the waves apart; they live in a grid of
// SegmentTouches' own instead, so the workspace's grids keep what the later steps read.
#pragma once

#include <cstdint>
#include <vector>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

class SegmentTouches {
  public:
    // Takes the region and contour of `workspace` as they are: region pixels hold 0 or more in
    // distanceGrid, contour pixels less than -1. The waves keep their stamps in a grid of their
    // own, so the workspace's grids are not changed; only its frontierBuffers are used.
    explicit SegmentTouches(SkeletonWorkspace& workspace);

    // The contour pixels that the wave of `segment` touches, in touch order.
    const CellList& of(std::int32_t segment);

  private:
    void runWave(std::int32_t segment, CellList& touched);

    SkeletonWorkspace& workspace_;
    // One value per cell, so that a neighbour test reads one cell: at region pixels the visit
    // stamp of the latest wave that entered it (0 at first, each wave one higher); at contour
    // pixels the contour stamp of the latest wave that touched it (-2 at first, each wave one
    // lower); elsewhere a value no wave enters.
    common::Grid<std::int32_t> stamps_;
    std::vector<CellList> touches_;
    std::vector<bool> known_;
    std::int32_t waveCount_ = 0;
};

}  // namespace weaver
