// The sequence map of one pair of maps: for every pixel whose class (exact colour) changes,
// the step of the morph at which it switches to its new class.
//
// The engine compares the two maps once, keeps only the changed pixels and their neighbours
// (ChangeNeighbourhood), finds the change regions (8-connected pixels that all change to the
// same class) with their seeds (the neighbours that already carry the new class in the source
// map), and lets an ordering number each region's pixels from them, in a window of the region
// of its own. All regions count their steps from 1, so equal order values mean the same
// moment. Regions are ordered on several threads when asked; the record is the same for any
// number of threads, since no region reads another's state.
//
// Cost: one pass over both maps, then time and memory in proportion to the changed pixels and
// their neighbours; nothing else of the map's area is visited or held.
#pragma once

#include <cstdint>
#include <vector>

#include "common/sequence_file.h"
#include "platform/large_memory.h"
#include "weaver/change_neighbourhood.h"
#include "weaver/change_regions.h"
#include "weaver/class_raster.h"

namespace weaver {

struct EngineOptions {
    bool useMedialSkeleton = true;
    bool useDirectOrdering = false;
    // Threads that order regions at the same time; 1 orders them on the calling thread.
    std::int32_t threads = 1;
    // Lets all the threads share the steps of a region too large for one thread's share of
    // the pair, with the same result. The team shares only while sharing is faster: on an idle
    // machine two threads order one deep region in about 0.75 of the time of one, but while
    // another program keeps a core busy every meeting of the team waits for its time slice.
    bool shareLargeRegions = true;
};

class MorphEngine {
  public:
    // Compares the two maps, which must have the same size. The engine keeps no reference to
    // them, so the caller may release them before `generate`.
    void setUp(const ClassRaster& source, const ClassRaster& target, EngineOptions options);

    // Orders every change region and returns the pair's record: the changing pixels grouped by
    // order value, each list in column-major scan order. Order value 0 holds the skeleton cells
    // of regions that had nothing to grow from. Identical maps give the record with order
    // count 0.
    common::SequenceRecord generate();

  private:
    std::int32_t orderAllRegions();
    std::size_t orderRegionsOnAllThreads(const std::vector<std::size_t>& schedule,
                                         std::int32_t& orderCount);
    common::SequenceRecord groupByOrderValue(std::int32_t orderCount) const;

    EngineOptions options_;
    ChangeNeighbourhood area_;
    RegionTable regions_;
    // The order value of every changing cell, by cell number; -1 for the other cells.
    platform::LargeVector<std::int32_t> orders_;
};

}  // namespace weaver
