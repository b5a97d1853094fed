#include "weaver/morph_engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

#include "weaver/region_ordering.h"

namespace weaver {
namespace {

// The regions in the order threads take them: the largest first, so that no large region is
// left to start when the others are done.
std::vector<std::size_t> largestFirst(const RegionTable& table) {
    std::vector<std::size_t> schedule(table.regions.size());
    std::iota(schedule.begin(), schedule.end(), std::size_t{0});
    std::stable_sort(schedule.begin(), schedule.end(), [&](std::size_t a, std::size_t b) {
        return table.regions[a].cellCount > table.regions[b].cellCount;
    });
    return schedule;
}

// Regions below this size are ordered in a moment; sharing their steps would cost more than
// it saves.
constexpr std::uint64_t kSharedRegionCells = 65536;

}  // namespace

void MorphEngine::setUp(const ClassRaster& source, const ClassRaster& target,
                        EngineOptions options) {
    options_ = options;
    area_ = buildChangeNeighbourhood(source, target);
}

common::SequenceRecord MorphEngine::generate() {
    regions_ = findChangeRegions(area_);
    // The regions and their seeds are all the orderings need of the classes.
    area_.sourceClasses.release();
    area_.targetClasses.release();
    orders_.assign(area_.size(), -1);
    const std::int32_t orderCount = orderAllRegions();
    // The record needs only the order values: the regions' lists go before it is built.
    regions_ = {};
    return groupByOrderValue(orderCount);
}

// Every region writes only its own entries of `orders_` and the pair's order count is the
// largest of the regions', so the result does not depend on which thread orders which region.
// A failure on a worker (running out of memory) is handed to the caller once all have stopped.
std::int32_t MorphEngine::orderAllRegions() {
    const std::vector<std::size_t> schedule = largestFirst(regions_);
    std::int32_t sharedOrderCount = -1;
    const std::size_t firstUnshared = orderRegionsOnAllThreads(schedule, sharedOrderCount);
    std::atomic<std::size_t> next{firstUnshared};
    std::atomic<std::int32_t> pairOrderCount{sharedOrderCount};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            RegionOrderer orderer(area_, regions_, options_.useMedialSkeleton,
                                  options_.useDirectOrdering);
            std::int32_t largest = -1;
            for (std::size_t i = next++; i < schedule.size(); i = next++) {
                largest = std::max(largest, orderer.order(schedule[i], orders_));
            }
            for (std::int32_t seen = pairOrderCount.load();
                 largest > seen && !pairOrderCount.compare_exchange_weak(seen, largest);) {
            }
        } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock);
            failure = std::current_exception();
            next = schedule.size();
        }
    };
    const auto helpers = static_cast<std::size_t>(std::max(1, options_.threads)) - 1;
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < std::min(helpers, schedule.size()); ++t) {
        threads.emplace_back(work);
    }
    work();
    threads.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return pairOrderCount.load();
}

// A region with more cells than a thread's share of all the regions left would still be
// ordered when the others are done: such regions, the first of the schedule, are ordered one
// after another with every step shared by all the threads. Returns the number ordered and
// raises `orderCount` to their largest order count.
std::size_t MorphEngine::orderRegionsOnAllThreads(const std::vector<std::size_t>& schedule,
                                                  std::int32_t& orderCount) {
    if (options_.threads <= 1 || !options_.shareLargeRegions || options_.useDirectOrdering) {
        return 0;
    }
    std::uint64_t cellsLeft = 0;
    for (const ChangeRegion& region : regions_.regions) {
        cellsLeft += region.cellCount;
    }
    const auto threads = static_cast<std::uint64_t>(options_.threads);
    RegionOrderer orderer(area_, regions_, options_.useMedialSkeleton, false);
    std::size_t ordered = 0;
    for (; ordered < schedule.size(); ++ordered) {
        const std::uint64_t cells = regions_.regions[schedule[ordered]].cellCount;
        if (cells < kSharedRegionCells || cells * threads <= cellsLeft) {
            break;
        }
        orderCount =
            std::max(orderCount, orderer.order(schedule[ordered], orders_, options_.threads));
        cellsLeft -= cells;
    }
    return ordered;
}

// A counting sort of the changing pixels by order value; within each list the pixels keep the
// column-major scan order of the neighbourhood's cells.
common::SequenceRecord MorphEngine::groupByOrderValue(std::int32_t orderCount) const {
    common::SequenceRecord record;
    if (orderCount <= 0) {
        return record;
    }
    record.orderSizes.assign(static_cast<std::size_t>(orderCount), 0);
    for (std::int32_t order : orders_) {
        if (order >= 0) {
            ++record.orderSizes[static_cast<std::size_t>(order)];
        }
    }
    std::vector<std::size_t> next(record.orderSizes.size(), 0);
    std::size_t total = 0;
    for (std::size_t k = 0; k < next.size(); ++k) {
        next[k] = total;
        total += static_cast<std::size_t>(record.orderSizes[k]);
    }
    record.pixelIndices.resize(total);
    for (std::int32_t c = 0; c < area_.width; ++c) {
        for (std::uint32_t run = area_.columnRuns[static_cast<std::size_t>(c)];
             run < area_.columnRuns[static_cast<std::size_t>(c) + 1]; ++run) {
            const CellNumber end = area_.runEnd(c, run);
            std::int32_t row = area_.runs[run].firstRow;
            for (CellNumber cell = area_.runs[run].firstCell; cell < end; ++cell, ++row) {
                const std::int32_t order = orders_[static_cast<std::size_t>(cell)];
                if (order >= 0) {
                    record.pixelIndices[next[static_cast<std::size_t>(order)]++] =
                        c + area_.width * row;
                }
            }
        }
    }
    return record;
}

}  // namespace weaver
