// The steps that turn the raw skeleton into a graph of segments.
#pragma once

#include <cstdint>
#include <vector>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// One sequential pass over the box: a pixel marked 0 in markGrid is unmarked (-1) when it has at
// least two marked neighbours and they form one 8-connected group without it. A removal is seen
// by every later pixel of the pass. Returns skeletonCount minus the removals.
std::int32_t thinSkeleton(SkeletonWorkspace& workspace);

// True when the neighbours in `neighbourMask` (bit i: kStepOffsets[i]) form one 8-connected
// group among themselves; neighbours are connected when their columns and rows each differ by at
// most one. The empty mask is not connected.
bool neighboursFormOneGroup(unsigned neighbourMask);

// skeletonList := the pixels marked 0 in markGrid, in box scan order.
void listSkeletonPixels(SkeletonWorkspace& workspace);

// Breadth-first spanning forest of the pixels marked 0, trees started in skeletonList order,
// children found through kStepOffsets; taken pixels get -1. Returns the first node index of every
// tree (its root), in tree order; tree t spans indices roots[t] .. roots[t+1] - 1.
std::vector<std::int32_t> buildSkeletonForest(SkeletonWorkspace& workspace);

// Cuts the forest into segments (segmentPath, segmentBounds), numbers them in order of
// completion and lists the segments that share a junction end (segmentNeighbours). Takes node
// 0's visit flag as "unvisited" and leaves every node with the other value. Creates
// segmentStates, all 0. Returns segmentCount.
std::int32_t splitIntoSegments(SkeletonWorkspace& workspace);

// Grows a wave from skeletonList through the region until every contour pixel is touched, and
// returns the greater of its number of layers and the current reachDepth. Leaves -3 at the
// contour pixels and -1 in every other cell of markGrid.
std::int32_t measureReachDepth(SkeletonWorkspace& workspace);

}  // namespace weaver
