// The first step of the alternative skeleton method: a fire lit on the whole
// contour burns into the region through the four edge neighbours, one cell per step; skeleton
// pixels are where fronts from opposite sides meet.
#pragma once

#include <cstdint>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// Expects chessboard levels at region pixels, -2 at contour pixels (distanceGrid) and -1
// everywhere in markGrid. Leaves markGrid 0 at skeleton pixels, -1 at the other region pixels
// and -2 at contour pixels. Returns the number of skeleton pixels.
std::int32_t burnSkeleton(SkeletonWorkspace& workspace);

// Replaces the level of every skeleton pixel (markGrid 0) by its squared Euclidean distance to
// the nearest contour pixel; other region pixels keep their levels.
void refineSkeletonDistances(SkeletonWorkspace& workspace);

}  // namespace weaver
