// The last step of the default method: keep only the segments needed to reach
// the whole contour.
#pragma once

#include <cstdint>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// True when a segment in state 2 listed in `segment`'s neighbours has `node` (one of the
// segment's two end nodes) as its own first or last node.
bool isHeldAt(const SkeletonWorkspace& workspace, std::int32_t segment, std::int32_t node);

// The removal test of both prunings, over the coverage counts in markGrid at the contour
// pixels that `segment`'s wave touched (`touched`): it fails at the first such pixel that the
// segment alone reaches. Otherwise the segment gets `removedState` and its touches are taken
// off the counts.
bool removeWhenCovered(SkeletonWorkspace& workspace, const CellList& touched, std::int32_t segment,
                       std::int32_t removedState);

// Sets every segment's state to kSegmentKept or kSegmentUnselected (pruned): a segment not held
// at both ends by kept segments is pruned when every contour pixel its wave touches is also
// touched by another kept segment; passes in index order repeat until one prunes nothing.
// Expects the segments and reachDepth of measureReachDepth and kContourCell at contour pixels in
// distanceGrid. Leaves the coverage counts in markGrid at contour pixels and kUnmarked at region
// pixels; distanceGrid is not changed.
//
// Cost: one wave per segment (each up to the region's size), then per removal pass at most the
// number of touched contour pixels of the segments tested.
void pruneByCoverage(SkeletonWorkspace& workspace);

}  // namespace weaver
