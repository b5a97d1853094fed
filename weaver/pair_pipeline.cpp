#include "weaver/pair_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "common/console_report.h"
#include "common/raster_image.h"

namespace weaver {
namespace {

using common::inQuotes;

// Maps up to this size are small: a series of them is ordered in runs of pairs side by side.
constexpr std::int64_t kLargestSmallMap = std::int64_t{2048} * 2048;

// The changed pixels of the records runs may hold before the runs before them are written:
// 256 MB of pixel indices.
constexpr std::int64_t kMostHeldPixels = std::int64_t{64} << 20;

std::int64_t pixelsOf(const platform::Result<common::SequenceRecord>& record) {
    return record ? static_cast<std::int64_t>(record->pixelIndices.size()) : 0;
}

// "SequenceMap.dat" numbers a pixel column + width * row in a signed 32-bit integer.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 31;

std::optional<ClassRaster> loadClasses(const std::string& path, ClassPalette& palette) {
    auto raster = ClassRaster::read(path, palette);
    if (!raster) {
        return std::nullopt;
    }
    return std::move(*raster);
}

// Waits for the pair's maps and checks them; the failure is the message that stops the run. A
// pair whose source map fails after the first is never reported: the pair before it failed on
// the same map.
platform::Status checkMaps(const std::vector<std::string>& names, std::size_t pair,
                           const std::optional<ClassRaster>& source,
                           const std::optional<ClassRaster>& target) {
    if (!source) {
        return platform::Failure{"Source Map " + inQuotes(names[pair]) + " Error!"};
    }
    if (!target) {
        return platform::Failure{"Target Map " + inQuotes(names[pair + 1]) + " Error!"};
    }
    if (source->width() != target->width() || source->height() != target->height()) {
        return platform::Failure{"Source Map " + inQuotes(names[pair]) + " and Target Map " +
                                 inQuotes(names[pair + 1]) + " have different sizes!"};
    }
    if (std::int64_t{source->width()} * source->height() > kMaxPixels) {
        return platform::Failure{"Source Map " + inQuotes(names[pair]) + " is too large: at most " +
                                 std::to_string(kMaxPixels) + " pixels are supported!"};
    }
    return {};
}

// Orders one pair. The maps are let go as soon as they are compared, so that a map is released
// once its last pair no longer needs it; `compared` runs then.
platform::Result<common::SequenceRecord> orderPair(const std::vector<std::string>& names,
                                                   std::size_t pair, PairPipeline::MapLoad source,
                                                   PairPipeline::MapLoad target,
                                                   EngineOptions options,
                                                   const std::function<void()>& compared) {
    if (platform::Status checked = checkMaps(names, pair, source.get(), target.get()); !checked) {
        return platform::Failure{checked.reason()};
    }
    MorphEngine engine;
    engine.setUp(*source.get(), *target.get(), options);
    source = {};
    target = {};
    if (compared) {
        compared();
    }
    return engine.generate();
}

}  // namespace

PairPipeline::PairPipeline(std::string directory, std::vector<std::string> names,
                           EngineOptions options)
    : directory_(std::move(directory)), names_(std::move(names)), options_(options) {
    const std::size_t pairCount = names_.size() - 1;
    auto first = common::readBmpSize(directory_ + names_.front());
    if (first && options_.threads > 1 && pairCount > 1 &&
        std::int64_t{first->width} * first->height <= kLargestSmallMap) {
        const auto runs = std::min(static_cast<std::size_t>(options_.threads), pairCount);
        options_.threads = 1;
        startRuns(runs);
    }
}

PairPipeline::~PairPipeline() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    written_.notify_all();
    for (std::thread& run : runs_) {
        run.join();
    }
}

// Cuts the pairs into `runs` runs of about equal length.
void PairPipeline::startRuns(std::size_t runs) {
    const std::size_t pairCount = names_.size() - 1;
    done_.resize(pairCount);
    for (auto& promise : done_) {
        records_.push_back(promise.get_future());
    }
    for (std::size_t k = 0; k < runs; ++k) {
        runs_.emplace_back([this, k, runs, pairCount] {
            orderRun(k * pairCount / runs, (k + 1) * pairCount / runs);
        });
    }
}

// Orders pairs `first` to `end` - 1 as one thread orders a series, each map loaded once. A run
// ends at its first fault: no later record of it would be written.
void PairPipeline::orderRun(std::size_t first, std::size_t end) {
    std::optional<ClassRaster> source;
    for (std::size_t pair = first; pair < end; ++pair) {
        platform::Result<common::SequenceRecord> record = platform::Failure{""};
        try {
            if (pair == first) {
                source = loadClasses(directory_ + names_[pair], palette_);
            }
            std::optional<ClassRaster> target =
                loadClasses(directory_ + names_[pair + 1], palette_);
            if (platform::Status checked = checkMaps(names_, pair, source, target); !checked) {
                record = platform::Failure{checked.reason()};
            } else {
                MorphEngine engine;
                engine.setUp(*source, *target, options_);
                source = std::move(target);
                record = engine.generate();
            }
        } catch (...) {
            done_[pair].set_exception(std::current_exception());
            return;
        }
        const bool failed = !record;
        if (!makeRoom(pair, pixelsOf(record))) {
            return;
        }
        done_[pair].set_value(std::move(record));
        if (failed) {
            return;
        }
    }
}

bool PairPipeline::makeRoom(std::size_t pair, std::int64_t pixels) {
    std::unique_lock<std::mutex> hold(lock_);
    written_.wait(hold, [&] {
        return stopping_ || pair <= nextToWrite_ || heldPixels_ + pixels <= kMostHeldPixels;
    });
    heldPixels_ += pixels;
    return !stopping_;
}

platform::Result<common::SequenceRecord> PairPipeline::record(std::size_t pair) {
    if (runs_.empty()) {
        PairMaps maps = takeMaps(pair);
        // The next map loads while this pair is ordered, once the source map is gone: three
        // large maps are never held with the pair's compare.
        const auto loadNext = [this, pair] {
            if (options_.threads > 1 && pair + 2 < names_.size()) {
                startLoad(pair + 2);
            }
        };
        return orderPair(names_, pair, std::move(maps.source), std::move(maps.target), options_,
                         loadNext);
    }
    platform::Result<common::SequenceRecord> record = records_[pair].get();
    {
        std::lock_guard<std::mutex> hold(lock_);
        heldPixels_ -= pixelsOf(record);
        nextToWrite_ = pair + 1;
    }
    written_.notify_all();
    return record;
}

// Beside a large pair a map loads on a thread of its own; with one thread it loads on that
// thread, when it is needed.
const PairPipeline::MapLoad& PairPipeline::startLoad(std::size_t index) {
    if (index >= maps_.size()) {
        maps_.resize(index + 1);
    }
    if (!maps_[index].valid()) {
        const auto policy = options_.threads > 1 ? std::launch::async : std::launch::deferred;
        maps_[index] =
            std::async(policy, loadClasses, directory_ + names_[index], std::ref(palette_));
    }
    return maps_[index];
}

// Pairs start in order: once pair `pair` has its maps, no later pair needs map `pair`.
PairPipeline::PairMaps PairPipeline::takeMaps(std::size_t pair) {
    // Copied one at a time: starting a load may move the loads held before it.
    PairMaps maps;
    maps.source = startLoad(pair);
    maps.target = startLoad(pair + 1);
    maps_[pair] = {};
    return maps;
}

}  // namespace weaver
