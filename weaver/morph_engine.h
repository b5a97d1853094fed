// The sequence map of one pair of maps: for every pixel whose class (exact colour) changes,
// the step of the morph at which it switches to its new class.
//
// The engine scans for change regions (8-connected pixels that all change to the same class),
// collects each region's seeds (the neighbours that already carry the new class in the source
// map) and lets an ordering number the region's pixels from them. All regions count their
// steps from 1, so equal order values mean the same moment. Grids carry a one-cell frame of
// class -1: cell (c, r) holds image pixel (c - 1, r - 1).
#pragma once

#include <cstdint>

#include "common/grid.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "weaver/automaton_ordering.h"
#include "weaver/pixel_node.h"

namespace weaver {

struct EngineOptions {
    bool useMedialSkeleton = true;
    bool useDirectOrdering = false;
};

// The class of a pixel: red * 1 000 000 + green * 1 000 + blue.
inline std::int32_t classCode(const common::ColorPixel& pixel) {
    return pixel.red * 1000000 + pixel.green * 1000 + pixel.blue;
}

class MorphEngine {
  public:
    // Builds the class grids. The images must have the same size; the engine only reads them
    // here and keeps no reference, so the caller may release them before `generate`.
    void setUp(const common::RasterImage& source, const common::RasterImage& target,
               EngineOptions options);

    // Orders every change region and returns the pair's record: the changing pixels grouped by
    // order value, each list in column-major scan order. Order value 0 holds the skeleton cells
    // of regions that had nothing to grow from. Identical maps give the record with order
    // count 0.
    common::SequenceRecord generate();

    // The order value of image pixel (column, row), or -1 for an unchanged pixel.
    std::int32_t orderAt(std::int32_t column, std::int32_t row) const {
        return orders_.at(column + 1, row + 1);
    }

  private:
    void growRegion(CellIndex start, std::int32_t mark);
    void collectSeeds();
    void seedFromSkeleton(std::int32_t mark);
    PixelNode positionOf(CellIndex cell) const;
    std::int32_t orderRegion(std::int32_t mark, bool skeletonSeeds);
    common::SequenceRecord groupByOrderValue(std::int32_t orderCount) const;

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    EngineOptions options_;
    common::Grid<std::int32_t> sourceClasses_;
    common::Grid<std::int32_t> targetClasses_;
    common::Grid<FlowCell> flowCells_;  // region marks, potential and inflow of every cell
    common::Grid<std::int32_t> orders_;
    NeighbourSteps steps_{};

    // The region being processed, in the order its cells and seeds were found.
    CellList regionList_;
    CellList seedList_;
    AutomatonWorkspace automatonWorkspace_;
};

}  // namespace weaver
