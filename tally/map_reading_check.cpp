/*
 * Reads every map of a series in full and throws each band away, only to learn whether each map
 * still loads at the expected size. Maps are handed out through a shared atomic counter, each
 * result lands in its own slot, and the slots are then scanned in order to report a failure.
 */
#include "tally/map_reading_check.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "common/console_report.h"
#include "common/shared_work.h"
#include "platform/text.h"

namespace tally {
namespace {

constexpr unsigned kMostReadingThreads = 2;

platform::Status readWhole(const common::MapSeries& series, std::int32_t map,
                           common::PictureSize size) {
    return series.readMapBands(
        map,
        [&](common::PictureSize now) -> platform::Status {
            // The size callback can fail the read before any band arrives; a map that is now 3 x 1
            // rather than 2 x 1 fails with "it is now 3 x 1 pixels, not 2 x 1".
            if (now != size) {
                return platform::Failure{"it is now " + std::to_string(now.width) + " x " +
                                         std::to_string(now.height) + " pixels, not " +
                                         std::to_string(size.width) + " x " +
                                         std::to_string(size.height)};
            }
            return {};
        },
        [](const common::RasterImage&, std::int32_t) {});
}

}  // namespace

platform::Status checkMapsRead(const common::MapSeries& series, common::PictureSize size) {
    const auto maps = static_cast<std::size_t>(series.mapCount());
    std::vector<platform::Status> results(maps);
    std::atomic<std::size_t> next{0};
    const auto readNext = [&] {
        // Each post-increment claims one unread index, so every map is read exactly once and every
        // thread writes only its own slot of results.
        for (std::size_t map = next++; map < maps; map = next++) {
            results[map] = readWhole(series, static_cast<std::int32_t>(map), size);
        }
    };
    // hardware_concurrency may report 0; the clamp then gives 1, and eight cores give 2.
    const unsigned threads =
        std::clamp(std::thread::hardware_concurrency(), 1u, kMostReadingThreads);
    common::shareWork(threads - 1, readNext);
    // Scanning by index reports the lowest-numbered failing map, whichever thread finished first.
    for (std::size_t map = 0; map < maps; ++map) {
        if (!results[map]) {
            return platform::Failure{common::withReason(
                "Source Map " + platform::inQuotes(series.mapName(static_cast<std::int32_t>(map))) +
                    " Error!",
                results[map].reason())};
        }
    }
    return {};
}

}  // namespace tally
