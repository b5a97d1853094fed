// The pruned skeleton of a change region that has nothing to grow from, handed
// back to the engine as the region's seeds.
//
// Usage, once per seedless region:
//     SkeletonExtractor extractor;
//     extractor.prepareRegion(regionList);        // engine coordinates, at least one pixel
//     extractor.extractMedialSkeleton();           // or extractBurnSkeleton()
//     extractor.pruneSkeleton();                   // or pruneBurnSkeleton()
//     extractor.collectSeeds(seedList);
//
// Cost: every step is linear in the region's bounding box, except the waves of the pruning,
// which run once per segment, each over the pixels within reachDepth of it (segment_wave.h).
// Memory: three 32-bit grids of the box plus a two-cell frame, and lists no longer than the box.
// Measured (Release, one core): a 1.0-million-pixel blob with holes in a 1311 x 1269 box, 220
// segments, takes 0.13 s to extract and 0.3 s to prune; a 1500 x 1500 square 0.09 s and 0.5 s;
// regions of 1 to 36 pixels about 4 microseconds each.
#pragma once

#include "weaver/pixel_node.h"
#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

class SkeletonExtractor {
  public:
    SkeletonExtractor() = default;
    virtual ~SkeletonExtractor() = default;
    SkeletonExtractor(const SkeletonExtractor&) = delete;
    SkeletonExtractor& operator=(const SkeletonExtractor&) = delete;

    // regionList: the region's pixels in engine grid coordinates, in the engine's list order; at
    // least one pixel, 8-connected.
    void prepareRegion(const PixelList& regionList);

    // The default method: ridges of the distance map, then the skeleton graph and
    // coverage pruning.
    void extractMedialSkeleton();
    void pruneSkeleton();

    // The alternative method: burn from the contour, bridged forest and central
    // cover pruning.
    void extractBurnSkeleton();
    void pruneBurnSkeleton();

    // Replaces seedList's content with the pixels of the kept segments in engine coordinates,
    // segment by segment in index order and along each segment's path, each pixel once (a
    // junction shared by kept segments is listed at its first occurrence). Never empty after
    // one of the two methods has run.
    void collectSeeds(PixelList& seedList);

  protected:
    // The working state between the steps, for a subclass that looks into it (the tests').
    const SkeletonWorkspace& workspace() const { return workspace_; }

  private:
    SkeletonWorkspace workspace_;
};

// prepareRegion on a bare workspace: bounding box, grid sizes (box plus a two-cell frame), 0 at
// the region's pixels and -1 elsewhere in distanceGrid, -1 everywhere in markGrid.
void prepareWorkspace(SkeletonWorkspace& workspace, const PixelList& regionList);

// collectSeeds on a bare workspace; leaves -2 in markGrid at every pixel handed back.
void collectKeptSeeds(SkeletonWorkspace& workspace, PixelList& seedList);

// The whole calling order for one region: prepare, the chosen method's two steps, collect.
// Returns the kept skeleton pixels in engine coordinates.
PixelList extractSkeletonSeeds(const PixelList& regionList, bool useMedialSkeleton);

}  // namespace weaver
