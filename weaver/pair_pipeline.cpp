#include "weaver/pair_pipeline.h"

#include <algorithm>
#include <cstdint>

#include "common/console_report.h"
#include "common/map_size_limit.h"

namespace weaver {
namespace {

using platform::inQuotes;

// Maps up to this size are small: a series of them is ordered in runs of pairs side by side.
constexpr std::int64_t kLargestSmallMap = std::int64_t{2048} * 2048;

// The changed pixels of the records runs may hold before the runs before them are written:
// 256 MB of pixel indices.
constexpr std::int64_t kMostHeldPixels = std::int64_t{64} << 20;

std::int64_t pixelsOf(const platform::Result<common::SequenceRecord>& record) {
    return record ? static_cast<std::int64_t>(record->pixelIndices.size()) : 0;
}

// A map's class numbers, or the message that stops the run: the fixed line naming the map as
// the pair's `role`, then the reason it cannot be read.
using LoadedMap = platform::Result<ClassRaster>;

LoadedMap loadClasses(const common::MapSeries& series, const BandReader& reader, std::size_t map,
                      const char* role, ClassPalette& palette) {
    const auto index = static_cast<std::int32_t>(map);
    auto raster = ClassRaster::read(reader, palette);
    if (!raster) {
        return platform::Failure{common::withReason(
            std::string(role) + " Map " + inQuotes(series.mapName(index)) + " Error!",
            raster.reason())};
    }
    return raster;
}

// Checks the pair's maps; the failure is the message that stops the run. A pair whose source
// map fails after the first is never reported: the pair before it failed on the same map.
platform::Status checkMaps(const common::MapSeries& series, std::size_t pair,
                           const LoadedMap& source, const LoadedMap& target) {
    if (!source) {
        return platform::Failure{source.reason()};
    }
    if (!target) {
        return platform::Failure{target.reason()};
    }
    const auto& sourceName = series.mapName(static_cast<std::int32_t>(pair));
    const auto& targetName = series.mapName(static_cast<std::int32_t>(pair + 1));
    if (source->width() != target->width() || source->height() != target->height()) {
        return platform::Failure{"Source Map " + inQuotes(sourceName) + " and Target Map " +
                                 inQuotes(targetName) + " have different sizes!"};
    }
    // Every map reader refuses a larger map from its header; this guards a reader that would not.
    if (std::int64_t{source->width()} * source->height() > common::kMaxMapPixels) {
        return platform::Failure{"Source Map " + inQuotes(sourceName) + " is too large: at most " +
                                 std::to_string(common::kMaxMapPixels) + " pixels are supported!"};
    }
    return {};
}

// Checks pair `pair`'s maps and compares them in `engine`. The target then becomes `source`,
// for the next pair, and the old source is let go: the engine keeps no reference to either.
platform::Status comparePair(const common::MapSeries& series, std::size_t pair, LoadedMap& source,
                             LoadedMap target, EngineOptions options, MorphEngine& engine) {
    if (platform::Status checked = checkMaps(series, pair, source, target); !checked) {
        return checked;
    }
    engine.setUp(*source, *target, options);
    source = std::move(target);
    return {};
}

}  // namespace

PairPipeline::PairPipeline(const common::MapSeries& series, EngineOptions options)
    : PairPipeline(series, options, 0, static_cast<std::size_t>(series.pairCount())) {}

PairPipeline::PairPipeline(const common::MapSeries& series, EngineOptions options,
                           std::size_t first, std::size_t end, MapReaders readers)
    : series_(series),
      options_(options),
      first_(first),
      end_(end),
      readers_(std::move(readers)),
      nextToWrite_(first) {
    const std::size_t pairCount = end_ - first_;
    auto firstMap = series_.mapSize(static_cast<std::int32_t>(first_));
    if (firstMap && options_.threads > 1 && pairCount > 1 &&
        std::int64_t{firstMap->width} * firstMap->height <= kLargestSmallMap) {
        const auto runs = std::min(static_cast<std::size_t>(options_.threads), pairCount);
        options_.threads = 1;
        try {
            startRuns(runs);
        } catch (...) {
            // A run whose thread cannot start (no memory for its stack, a limit on threads)
            // leaves the started ones joinable, which would end the program with
            // std::terminate: they are stopped before the failure goes up.
            stopRuns();
            throw;
        }
    }
}

PairPipeline::~PairPipeline() {
    stopRuns();
}

void PairPipeline::stopRuns() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    written_.notify_all();
    for (std::thread& run : runs_) {
        run.join();
    }
}

LoadedMap PairPipeline::loadMap(std::size_t map, const char* role) {
    const auto index = static_cast<std::int32_t>(map);
    return loadClasses(series_, readers_ ? readers_(index) : readerOfMap(series_, index), map, role,
                       palette_);
}

// Cuts the range into `runs` runs of about equal length.
void PairPipeline::startRuns(std::size_t runs) {
    const std::size_t pairCount = end_ - first_;
    for (std::size_t k = 0; k < runs; ++k) {
        runs_.emplace_back([this, k, runs, pairCount] {
            orderRun(first_ + k * pairCount / runs, first_ + (k + 1) * pairCount / runs);
        });
    }
}

// Orders pairs `first` to `end` - 1 as one thread orders a series, each map loaded once. A run
// ends at its first fault: no later record of it would be written.
void PairPipeline::orderRun(std::size_t first, std::size_t end) {
    LoadedMap source = platform::Failure{""};
    for (std::size_t pair = first; pair < end; ++pair) {
        Made made;
        try {
            if (pair == first) {
                source = loadMap(pair, "Source");
            }
            MorphEngine engine;
            platform::Status compared =
                comparePair(series_, pair, source, loadMap(pair + 1, "Target"), options_, engine);
            if (compared) {
                made.record = engine.generate();
            } else {
                made.record = platform::Failure{compared.reason()};
            }
        } catch (...) {
            made.fault = std::current_exception();
        }
        const bool last = !made.record || made.fault;
        if (!hold(pair, std::move(made)) || last) {
            return;
        }
    }
}

bool PairPipeline::hold(std::size_t pair, Made made) {
    const std::int64_t pixels = pixelsOf(made.record);
    {
        std::unique_lock<std::mutex> lock(lock_);
        written_.wait(lock, [&] {
            return stopping_ || pair <= nextToWrite_ || heldPixels_ + pixels <= kMostHeldPixels;
        });
        if (stopping_) {
            return false;
        }
        heldPixels_ += pixels;
        made_.emplace(pair, std::move(made));
    }
    recordMade_.notify_all();
    return true;
}

platform::Result<common::SequenceRecord> PairPipeline::record(std::size_t pair) {
    if (runs_.empty()) {
        return orderNext(pair);
    }
    Made made;
    {
        std::unique_lock<std::mutex> lock(lock_);
        recordMade_.wait(lock, [&] { return made_.contains(pair); });
        auto entry = made_.extract(pair);
        made = std::move(entry.mapped());
        heldPixels_ -= pixelsOf(made.record);
        nextToWrite_ = pair + 1;
    }
    written_.notify_all();
    if (made.fault) {
        std::rethrow_exception(made.fault);
    }
    return std::move(made.record);
}

// One pair at a time. With several threads the map after the pair's target loads on a thread
// of its own while the pair is ordered, started once the source map is gone, so that three
// large maps are never held with a pair's compare; the first pair's two maps load together.
platform::Result<common::SequenceRecord> PairPipeline::orderNext(std::size_t pair) {
    const bool loadAhead = options_.threads > 1;
    if (pair == first_) {
        if (loadAhead) {
            nextMap_ =
                std::async(std::launch::async, &PairPipeline::loadMap, this, pair + 1, "Target");
        }
        source_ = loadMap(pair, "Source");
    }
    LoadedMap target = nextMap_.valid() ? nextMap_.get() : loadMap(pair + 1, "Target");
    MorphEngine engine;
    if (platform::Status compared =
            comparePair(series_, pair, source_, std::move(target), options_, engine);
        !compared) {
        return platform::Failure{compared.reason()};
    }
    if (loadAhead && pair + 1 < end_) {
        nextMap_ = std::async(std::launch::async, &PairPipeline::loadMap, this, pair + 2, "Target");
    }
    return engine.generate();
}

}  // namespace weaver
