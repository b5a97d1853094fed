/*
 * Loads a series' maps as class rasters, all through one shared palette, and hands them out by
 * index. take waits for a load started earlier or, when none was started, loads on the calling
 * thread. The first map's area then sets how many maps loadAheadOf starts on threads of their own.
 */
#include "weaver/map_queue.h"

#include <algorithm>

namespace weaver {
namespace {

// Maps up to this size (4 megapixels) are loaded as many ahead as there are threads; a larger
// map one ahead.
constexpr std::int64_t kLargestMapLoadedAhead = std::int64_t{2048} * 2048;

std::optional<ClassRaster> loadClasses(const std::string& path, ClassPalette& palette) {
    auto raster = ClassRaster::read(path, palette);
    if (!raster) {
        return std::nullopt;
    }
    return std::move(*raster);
}

}  // namespace

MapQueue::MapQueue(std::string directory, std::vector<std::string> names, std::int32_t threads)
    : directory_(std::move(directory)), names_(std::move(names)), threads_(threads) {}

bool MapQueue::take(std::size_t index, ClassRaster& classes) {
    std::optional<ClassRaster> loaded;
    if (index < loads_.size()) {
        loaded = loads_[index].get();
    } else {
        loaded = loadClasses(directory_ + names_[index], palette_);
    }
    if (!loaded) {
        return false;
    }
    classes = std::move(*loaded);
    // With 4 threads, a 1000 x 1000 map (at most 2048 * 2048) keeps 4 maps loading ahead; with one
    // thread ahead_ stays 0 and each map loads only when taken.
    if (index == 0 && threads_ > 1) {
        const bool small =
            std::int64_t{classes.width()} * classes.height() <= kLargestMapLoadedAhead;
        ahead_ = small ? static_cast<std::size_t>(threads_) : 1;
    }
    loadAheadOf(index);
    return true;
}

void MapQueue::loadAheadOf(std::size_t index) {
    loads_.resize(std::max(loads_.size(), index + 1));
    for (std::size_t next = loads_.size(); next <= index + ahead_ && next < names_.size(); ++next) {
        loads_.push_back(std::async(std::launch::async, loadClasses, directory_ + names_[next],
                                    std::ref(palette_)));
    }
}

}  // namespace weaver
