// The records of a series' pairs, handed out in series order, computed on as many threads as
// the run may use.
//
// A map's class numbers (1 byte a pixel) are held until the last pair that needs it has
// compared it. How the threads are used depends on the size of the maps:
// - small maps (up to 4 megapixels; a long series of them costs mostly loading and comparing):
//   the series is cut into one run of consecutive pairs per thread, and each thread orders its
//   run pair after pair as one thread would order the whole series, loading every map once
//   (the first map of a run is loaded by two threads). Records wait until the runs before
//   them are written, at most a fixed number of pixels of them. lorenco (38 maps of 1341 x
//   1341) takes 0.13 s on two threads against 0.27 s on one; pairs started side by side, each
//   waiting for maps loading on threads of their own, took 0.16 s;
// - large maps, or a single pair: one pair at a time, its regions ordered on every thread,
//   while the next map loads on a thread of its own.
// A record depends only on its two maps and the options, so the file is the same for any
// number of threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/result.h"
#include "weaver/class_raster.h"
#include "weaver/morph_engine.h"

namespace weaver {

// Where the pipeline reads map `map` from; without it, readerOfMap. A caller that watches what
// is read (the content of each map) hands its own readers.
using MapReaders = std::function<BandReader(std::int32_t map)>;

class PairPipeline {
  public:
    // Orders the pairs of `series` (at least two maps), which must outlive the pipeline;
    // `options.threads` bounds the threads ordering at the same time.
    PairPipeline(const common::MapSeries& series, EngineOptions options);
    // Orders only the pairs `first` to `end` - 1 (counted from 0), reading the maps through
    // `readers` when given; a map may be read by two threads at the same time.
    PairPipeline(const common::MapSeries& series, EngineOptions options, std::size_t first,
                 std::size_t end, MapReaders readers = {});
    PairPipeline(const PairPipeline&) = delete;
    PairPipeline& operator=(const PairPipeline&) = delete;
    // Stops the runs after the pairs they are ordering and waits for the loads still running.
    ~PairPipeline();

    // The record of pair `pair` (maps `pair` and `pair` + 1), or the message that stops the
    // run. The pairs of the range are asked for in ascending order, each once.
    platform::Result<common::SequenceRecord> record(std::size_t pair);

  private:
    // Reads map `map` into class numbers; the failure names the map as the pair's `role`.
    platform::Result<ClassRaster> loadMap(std::size_t map, const char* role);
    platform::Result<common::SequenceRecord> orderNext(std::size_t pair);
    void startRuns(std::size_t runs);
    // Tells the runs to stop after their pair and waits for them.
    void stopRuns();
    void orderRun(std::size_t first, std::size_t end);
    // A record a run has made, or the exception that ended the run.
    struct Made {
        platform::Result<common::SequenceRecord> record = platform::Failure{""};
        std::exception_ptr fault;
    };
    // Hands pair `pair`'s record (or fault) to the writer; unless `pair` is the next to be
    // written, first waits until a record of its pixels fits among those held. False when the
    // pipeline stops.
    bool hold(std::size_t pair, Made made);

    const common::MapSeries& series_;
    EngineOptions options_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    MapReaders readers_;
    ClassPalette palette_;
    // One pair at a time: the next pair's source map, and the map after it while it loads.
    platform::Result<ClassRaster> source_ = platform::Failure{""};
    std::future<platform::Result<ClassRaster>> nextMap_;
    // Runs of pairs: the records made and not yet written, by pair. Only those are held, so
    // a range of many pairs costs nothing up front.
    std::map<std::size_t, Made> made_;
    std::mutex lock_;
    std::condition_variable recordMade_;
    std::condition_variable written_;
    std::size_t nextToWrite_ = 0;
    std::int64_t heldPixels_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> runs_;
};

}  // namespace weaver
