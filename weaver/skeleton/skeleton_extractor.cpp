/*
 * Drives one region through the skeleton steps on a single SkeletonWorkspace. prepareWorkspace
 * lays the region into grids with a two-cell frame. One of two extract/prune pairs then builds and
 * prunes a skeleton in those grids, and collectKeptSeeds maps the kept segments back to engine
 * coordinates. Each step reads what the earlier ones left in the workspace, so the calls must come
 * in the order extractSkeletonSeeds uses. A working position is the engine position minus the box
 * minimum plus 2, and the seeds undo exactly that shift.
 */
#include "weaver/skeleton/skeleton_extractor.h"

#include <algorithm>

#include "weaver/skeleton/bridged_forest.h"
#include "weaver/skeleton/burn_skeleton.h"
#include "weaver/skeleton/central_cover_pruning.h"
#include "weaver/skeleton/coverage_pruning.h"
#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_graph.h"

namespace weaver {

void prepareWorkspace(SkeletonWorkspace& workspace, const PixelList& regionList) {
    SkeletonWorkspace& w = workspace;
    // front() needs a nonempty list, so an empty region is outside this function's contract.
    w.minColumn = w.maxColumn = regionList.front().column;
    w.minRow = w.maxRow = regionList.front().row;
    for (const PixelNode& pixel : regionList) {
        w.minColumn = std::min(w.minColumn, pixel.column);
        w.maxColumn = std::max(w.maxColumn, pixel.column);
        w.minRow = std::min(w.minRow, pixel.row);
        w.maxRow = std::max(w.maxRow, pixel.row);
    }
    // Box width plus two frame cells on each side. A one-pixel region gives 1 + 4 = 5 columns, and
    // engine pixel (minColumn, minRow) lands at working cell (2, 2).
    w.columnCount = w.maxColumn - w.minColumn + 5;
    w.rowCount = w.maxRow - w.minRow + 5;
    w.distanceGrid = common::Grid<std::int32_t>(w.columnCount, w.rowCount, kOutsideCell);
    w.markGrid = common::Grid<std::int32_t>(w.columnCount, w.rowCount, kUnmarked);
    for (const PixelNode& pixel : regionList) {
        w.distanceGrid.at(pixel.column - w.minColumn + 2, pixel.row - w.minRow + 2) = kRegionCell;
    }
    // The step offsets are computed from rowCount, so they can only be set once the grid size for
    // this region is known.
    w.steps = extractorStepsFor(w.rowCount);
}

void collectKeptSeeds(SkeletonWorkspace& workspace, PixelList& seedList) {
    SkeletonWorkspace& w = workspace;
    seedList.clear();
    for (std::int32_t segment = 0; segment < w.segmentCount(); ++segment) {
        if (w.segmentStates[static_cast<std::size_t>(segment)] != kSegmentKept) {
            continue;
        }
        const SegmentBounds bounds = w.segmentBounds[static_cast<std::size_t>(segment)];
        for (std::int32_t i = bounds.first; i <= bounds.last; ++i) {
            const SkeletonNode& node = w.skeletonNodes[static_cast<std::size_t>(
                w.segmentPath[static_cast<std::size_t>(i)])];
            // Node positions are working coordinates, the same ones markGrid is indexed by.
            std::int32_t& mark = w.markGrid.at(node.column, node.row);
            // A node shared by two kept segments is handed back once; every state a node's cell
            // holds before lies above kHandedBackMark.
            if (mark > kHandedBackMark) {
                mark = kHandedBackMark;
                // Adds back the box minimum and removes the two-cell frame, which inverts
                // prepareWorkspace's shift.
                seedList.push_back({node.column + w.minColumn - 2, node.row + w.minRow - 2});
            }
        }
    }
}

void SkeletonExtractor::prepareRegion(const PixelList& regionList) {
    prepareWorkspace(workspace_, regionList);
}

void SkeletonExtractor::extractMedialSkeleton() {
    SkeletonWorkspace& w = workspace_;
    collectContour(w);
    w.currentFront.reserve(2 * w.contourList.size());
    w.nextFront.reserve(2 * w.contourList.size());
    // This depth is a floor: measureReachDepth later returns at least the value stored here.
    w.reachDepth = propagateLevels(w);
    refineDistances(w);
    w.skeletonCount = detectRidges(w);
}

void SkeletonExtractor::pruneSkeleton() {
    SkeletonWorkspace& w = workspace_;
    w.skeletonCount = thinSkeleton(w);
    listSkeletonPixels(w);
    buildSkeletonForest(w);
    splitIntoSegments(w);
    // Measured from the skeleton left after segmentation; it replaces the propagation's depth only
    // when that depth is smaller.
    w.reachDepth = measureReachDepth(w);
    pruneByCoverage(w);
}

void SkeletonExtractor::extractBurnSkeleton() {
    SkeletonWorkspace& w = workspace_;
    collectContour(w);
    w.currentFront.reserve(2 * w.contourList.size());
    w.nextFront.reserve(2 * w.contourList.size());
    w.reachDepth = propagateLevels(w);
    w.skeletonCount = burnSkeleton(w);
    refineSkeletonDistances(w);
}

void SkeletonExtractor::pruneBurnSkeleton() {
    SkeletonWorkspace& w = workspace_;
    w.skeletonCount = thinSkeleton(w);
    listSkeletonPixels(w);
    BridgeChains chains = buildBridgedForest(w);
    measureEndDistances(w, chains);
    removeBridges(chains);
    splitIntoSegments(w);
    w.reachDepth = measureReachDepth(w);
    // Built after measureReachDepth because each wave runs reachDepth steps. It is shared by both
    // pruning steps, so each segment's wave runs once for the two of them.
    SegmentTouches touches(w);
    selectCentralCover(w, touches);
    pruneByThickCover(w, touches);
}

void SkeletonExtractor::collectSeeds(PixelList& seedList) {
    collectKeptSeeds(workspace_, seedList);
}

PixelList extractSkeletonSeeds(const PixelList& regionList, bool useMedialSkeleton) {
    SkeletonExtractor extractor;
    extractor.prepareRegion(regionList);
    if (useMedialSkeleton) {
        extractor.extractMedialSkeleton();
        extractor.pruneSkeleton();
    } else {
        extractor.extractBurnSkeleton();
        extractor.pruneBurnSkeleton();
    }
    PixelList seeds;
    extractor.collectSeeds(seeds);
    return seeds;
}

}  // namespace weaver
