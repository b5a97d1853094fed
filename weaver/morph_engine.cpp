#include "weaver/morph_engine.h"

#include <algorithm>

#include "weaver/direct_ordering.h"
#include "weaver/skeleton/skeleton_extractor.h"

namespace weaver {
namespace {

constexpr std::int32_t kFrameClass = -1;

common::Grid<std::int32_t> classGrid(const common::RasterImage& image) {
    common::Grid<std::int32_t> classes(image.width() + 2, image.height() + 2, kFrameClass);
    for (std::int32_t c = 0; c < image.width(); ++c) {
        for (std::int32_t r = 0; r < image.height(); ++r) {
            classes.at(c + 1, r + 1) = classCode(image.pixel(c, r));
        }
    }
    return classes;
}

}  // namespace

void MorphEngine::setUp(const common::RasterImage& source, const common::RasterImage& target,
                        EngineOptions options) {
    options_ = options;
    width_ = source.width();
    height_ = source.height();
    sourceClasses_ = classGrid(source);
    targetClasses_ = classGrid(target);
}

common::SequenceRecord MorphEngine::generate() {
    // Allocated here rather than in setUp, once the caller may have released the images.
    flowCells_ = common::Grid<FlowCell>(width_ + 2, height_ + 2, FlowCell{});
    orders_ = common::Grid<std::int32_t>(width_ + 2, height_ + 2, -1);
    steps_ = neighbourStepsFor(height_ + 2);
    std::int32_t mark = 2;
    std::int32_t pairOrderCount = -1;
    // Column by column, rows ascending within a column: the scan order decides region marks.
    for (std::int32_t c = 1; c <= width_; ++c) {
        for (std::int32_t r = 1; r <= height_; ++r) {
            CellIndex cell = flowCells_.indexOf(c, r);
            if (flowCells_[cell].regionMark != 0 || targetClasses_[cell] == sourceClasses_[cell]) {
                continue;
            }
            growRegion(cell, mark);
            collectSeeds();
            bool skeletonSeeds = seedList_.empty();
            if (skeletonSeeds) {
                seedFromSkeleton(mark);
            }
            pairOrderCount = std::max(pairOrderCount, orderRegion(mark, skeletonSeeds));
            mark += 3;
        }
    }
    return groupByOrderValue(pairOrderCount);
}

// Breadth-first over the list itself: every cell that changes to the start cell's target
// class and is 8-connected to it through such cells, in the order found.
void MorphEngine::growRegion(CellIndex start, std::int32_t mark) {
    const std::int32_t targetClass = targetClasses_[start];
    regionList_.assign(1, start);
    flowCells_[start].regionMark = mark;
    for (std::size_t i = 0; i < regionList_.size(); ++i) {
        CellIndex cell = regionList_[i];
        for (std::ptrdiff_t step : steps_) {
            CellIndex neighbour = cell + static_cast<CellIndex>(step);
            if (flowCells_[neighbour].regionMark == 0 && targetClasses_[neighbour] == targetClass &&
                sourceClasses_[neighbour] != targetClass) {
                flowCells_[neighbour].regionMark = mark;
                regionList_.push_back(neighbour);
            }
        }
    }
}

// The seeds are the cells around the region whose source class already is the region's
// target class, in the order of their first discovery. A collected seed's source class is
// set aside for the moment so that a cell next to several region cells is collected once.
void MorphEngine::collectSeeds() {
    const std::int32_t targetClass = targetClasses_[regionList_.front()];
    seedList_.clear();
    for (CellIndex cell : regionList_) {
        for (std::ptrdiff_t step : steps_) {
            CellIndex neighbour = cell + static_cast<CellIndex>(step);
            if (sourceClasses_[neighbour] == targetClass) {
                seedList_.push_back(neighbour);
                sourceClasses_[neighbour] = kFrameClass;
            }
        }
    }
    for (CellIndex seed : seedList_) {
        sourceClasses_[seed] = targetClass;
    }
}

// A region with nothing to grow from grows from its pruned skeleton: the skeleton cells become
// its seeds and leave the region list, which keeps the order of the remaining cells.
void MorphEngine::seedFromSkeleton(std::int32_t mark) {
    PixelList region;
    region.reserve(regionList_.size());
    for (CellIndex cell : regionList_) {
        region.push_back(positionOf(cell));
    }
    seedList_.clear();
    for (const PixelNode& seed : extractSkeletonSeeds(region, options_.useMedialSkeleton)) {
        CellIndex cell = flowCells_.indexOf(seed.column, seed.row);
        seedList_.push_back(cell);
        flowCells_[cell].regionMark = 0;
    }
    std::erase_if(regionList_, [&](CellIndex cell) { return flowCells_[cell].regionMark == 0; });
    for (CellIndex seed : seedList_) {
        flowCells_[seed].regionMark = mark;
    }
}

PixelNode MorphEngine::positionOf(CellIndex cell) const {
    auto rows = static_cast<CellIndex>(flowCells_.rowCount());
    return {static_cast<std::int32_t>(cell / rows), static_cast<std::int32_t>(cell % rows)};
}

std::int32_t MorphEngine::orderRegion(std::int32_t mark, bool skeletonSeeds) {
    if (regionList_.empty()) {
        // Every cell of the region is a skeleton cell: they all switch first.
        for (CellIndex seed : seedList_) {
            orders_[seed] = 0;
        }
        return 1;
    }
    RegionGrids grids{flowCells_, orders_, steps_};
    RegionToOrder region{regionList_, seedList_, mark, skeletonSeeds};
    if (options_.useDirectOrdering) {
        return orderDirectly(region, grids, DirectConstants{});
    }
    return orderByAutomaton(region, grids, AutomatonConstants{}, automatonWorkspace_);
}

// A counting sort of the changing pixels by order value; within each list the pixels keep the
// column-major scan order.
common::SequenceRecord MorphEngine::groupByOrderValue(std::int32_t orderCount) const {
    common::SequenceRecord record;
    if (orderCount <= 0) {
        return record;
    }
    record.orderSizes.assign(static_cast<std::size_t>(orderCount), 0);
    for (std::int32_t c = 1; c <= width_; ++c) {
        for (std::int32_t r = 1; r <= height_; ++r) {
            std::int32_t order = orders_.at(c, r);
            if (order >= 0) {
                ++record.orderSizes[static_cast<std::size_t>(order)];
            }
        }
    }
    std::vector<std::size_t> next(record.orderSizes.size(), 0);
    std::size_t total = 0;
    for (std::size_t k = 0; k < next.size(); ++k) {
        next[k] = total;
        total += static_cast<std::size_t>(record.orderSizes[k]);
    }
    record.pixelIndices.resize(total);
    for (std::int32_t c = 1; c <= width_; ++c) {
        for (std::int32_t r = 1; r <= height_; ++r) {
            std::int32_t order = orders_.at(c, r);
            if (order >= 0) {
                record.pixelIndices[next[static_cast<std::size_t>(order)]++] =
                    (c - 1) + width_ * (r - 1);
            }
        }
    }
    return record;
}

}  // namespace weaver
