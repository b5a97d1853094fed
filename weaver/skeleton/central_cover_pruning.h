// The last steps of the alternative method: choose the segments whose pixels
// become seeds, preferring central (small mean endDistance) and thick (large mean squared
// distance) segments.
#pragma once

#include <cstdint>
#include <vector>

#include "weaver/skeleton/segment_wave.h"
#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// Per segment, the integer mean (quotient truncated) of endDistance over its nodes.
std::vector<std::int32_t> meanEndDistances(const SkeletonWorkspace& workspace);
// Per segment, the integer mean of distanceGrid over its nodes.
std::vector<std::int32_t> meanThicknesses(const SkeletonWorkspace& workspace);

// Selects segments (state 1) in order of mean end distance, smallest first (ties: index order),
// until their waves together have touched every contour pixel; the rest stay 0. Leaves -2 in
// markGrid at the contour pixels reached and -1 at region pixels.
//
// Every wave keeps its own visit stamps inside `touches` (see segment_wave.h), which this step
// and pruneByThickCover share, so no stamp passes from one to the other.
void selectCentralCover(SkeletonWorkspace& workspace, SegmentTouches& touches);

// Keeps (state 2) a connected run of selected segments grown from the thickest one until the
// contour is covered, then prunes back to state 1 kept segments held at exactly one end whose
// contour pixels are all reached by other kept segments, in passes until one prunes nothing.
// Leaves the coverage counts in markGrid at contour pixels.
void pruneByThickCover(SkeletonWorkspace& workspace, SegmentTouches& touches);

}  // namespace weaver
