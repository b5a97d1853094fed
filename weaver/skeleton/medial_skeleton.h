// The steps of extractMedialSkeleton: contour, chessboard levels, squared
// Euclidean distances and the ridge pixels of that distance map.
#pragma once

#include <cstdint>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// Lists every cell outside the region that touches a region pixel (the contour, hole cells
// included) in the order a box scan's region pixels find them through kStepOffsets, and marks
// them -2 in distanceGrid. Expects 0 at region pixels and -1 elsewhere.
void collectContour(SkeletonWorkspace& workspace);

// Breadth-first wave from the contour: every region pixel gets its chessboard distance to the
// contour (level >= 1). Returns the number of passes, the last one empty: highest level + 1.
std::int32_t propagateLevels(SkeletonWorkspace& workspace);

// Replaces every level by the squared Euclidean distance to the nearest contour pixel: the
// integers of the ring search, found in time linear in the box.
void refineDistances(SkeletonWorkspace& workspace);

// Marks the ridge pixels (strict maxima along an axis, midpoints of plateaus) with 0 in
// markGrid, which must be -1 everywhere. Returns their number.
std::int32_t detectRidges(SkeletonWorkspace& workspace);

}  // namespace weaver
