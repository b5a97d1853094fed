/*
 * Measures the least work for one map pair: loading both BMP files and listing the pixels whose
 * colour differs. Each repeat loads and compares afresh under one timer. The fastest repeat is
 * kept, and the sizes and change count are stored in the returned PairFloor.
 */
#include "bench/pair_floor.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/bmp_file.h"
#include "common/raster_image.h"

namespace bench {
namespace {

std::vector<std::int32_t> changedPixelList(const common::RasterImage& source,
                                           const common::RasterImage& target) {
    std::vector<std::int32_t> changed;
    for (std::int32_t r = 0; r < source.height(); ++r) {
        for (std::int32_t c = 0; c < source.width(); ++c) {
            if (source.pixel(c, r) != target.pixel(c, r)) {
                // Rows are scanned in order, so the indices come out ascending.
                changed.push_back(c + source.width() * r);
            }
        }
    }
    return changed;
}

// One timed load-and-compare; `floor` receives the sizes and the count.
double loadAndCompare(const std::string& sourcePath, const std::string& targetPath,
                      PairFloor& floor) {
    // The timer covers both loads as well as the comparison.
    const auto start = std::chrono::steady_clock::now();
    common::RasterImage source;
    common::RasterImage target;
    // The target is not loaded when the source fails; differing sizes count as a failure.
    floor.loaded = common::loadBmp(sourcePath, source) && common::loadBmp(targetPath, target) &&
                   source.width() == target.width() && source.height() == target.height();
    if (floor.loaded) {
        // The list is built in full before its size is taken, so its cost stays in the timing.
        floor.changedPixels = static_cast<std::int64_t>(changedPixelList(source, target).size());
        floor.width = source.width();
        floor.height = source.height();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

PairFloor measurePairFloor(const std::string& sourcePath, const std::string& targetPath,
                           int repeats) {
    PairFloor floor;
    for (int i = 0; i < repeats; ++i) {
        double seconds = loadAndCompare(sourcePath, targetPath, floor);
        // The first failure ends the run; with repeats of zero or less, nothing is loaded and
        // loaded stays false.
        if (!floor.loaded) {
            return floor;
        }
        floor.seconds = i == 0 ? seconds : std::min(floor.seconds, seconds);
    }
    return floor;
}

}  // namespace bench
