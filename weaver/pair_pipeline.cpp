#include "weaver/pair_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "common/console_report.h"
#include "common/raster_image.h"

namespace weaver {
namespace {

using common::inQuotes;

// Maps up to this size are small: their pairs are ordered side by side.
constexpr std::int64_t kLargestSmallMap = std::int64_t{2048} * 2048;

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
    auto first = common::readBmpSize(directory_ + names_.front());
    if (first && options_.threads > 1 &&
        std::int64_t{first->width} * first->height <= kLargestSmallMap) {
        pairsAtOnce_ = static_cast<std::size_t>(options_.threads);
        options_.threads = 1;
    }
}

platform::Result<common::SequenceRecord> PairPipeline::record(std::size_t pair) {
    if (pairsAtOnce_ == 1) {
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
    const std::size_t last = std::min(pair + pairsAtOnce_, names_.size() - 1);
    while (pairs_.size() < last) {
        const std::size_t next = pairs_.size();
        PairMaps maps = takeMaps(next);
        pairs_.push_back(std::async(std::launch::async, orderPair, std::cref(names_), next,
                                    std::move(maps.source), std::move(maps.target), options_,
                                    std::function<void()>{}));
    }
    // The map the next pair to start will need loads while these are ordered.
    if (last + 1 < names_.size()) {
        startLoad(last + 1);
    }
    return pairs_[pair].get();
}

// With one thread a map loads on that thread, when it is needed.
const PairPipeline::MapLoad& PairPipeline::startLoad(std::size_t index) {
    if (index >= maps_.size()) {
        maps_.resize(index + 1);
    }
    if (!maps_[index].valid()) {
        const auto policy =
            options_.threads > 1 || pairsAtOnce_ > 1 ? std::launch::async : std::launch::deferred;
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
