// The records of a series' pairs, handed out in series order, computed on as many threads as
// the run may use.
//
// Every map is loaded once, on a thread of its own, ahead of the first pair that needs it, and
// its class numbers (1 byte a pixel) are held until the last pair that needs it has compared
// it. How the threads are used depends on the size of the maps:
// - small maps (up to 4 megapixels; a long series of them costs mostly loading and comparing):
//   as many pairs as there are threads are ordered at the same time, each on one thread;
// - large maps: one pair at a time, its regions ordered on every thread, while the next map
//   loads.
// A record depends only on its two maps and the options, so the file is the same for any
// number of threads.
#pragma once

#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "platform/result.h"
#include "weaver/class_raster.h"
#include "weaver/morph_engine.h"

namespace weaver {

class PairPipeline {
  public:
    // `directory` is put in front of every name of `names`, the series' maps in order (at least
    // two); `options.threads` bounds the threads ordering at the same time.
    PairPipeline(std::string directory, std::vector<std::string> names, EngineOptions options);
    PairPipeline(const PairPipeline&) = delete;
    PairPipeline& operator=(const PairPipeline&) = delete;
    // Waits for the loads and pairs still running.
    ~PairPipeline() = default;

    // The record of pair `pair` (maps `pair` and `pair` + 1), or the message that stops the
    // run. Pairs are asked for in ascending order, each once.
    platform::Result<common::SequenceRecord> record(std::size_t pair);

    using MapLoad = std::shared_future<std::optional<ClassRaster>>;

  private:
    struct PairMaps {
        MapLoad source;
        MapLoad target;
    };
    const MapLoad& startLoad(std::size_t index);
    PairMaps takeMaps(std::size_t pair);

    std::string directory_;
    std::vector<std::string> names_;
    EngineOptions options_;
    std::size_t pairsAtOnce_ = 1;
    ClassPalette palette_;
    // By map index: the load, until every pair that needs the map has started.
    std::vector<MapLoad> maps_;
    std::vector<std::future<platform::Result<common::SequenceRecord>>> pairs_;
};

}  // namespace weaver
