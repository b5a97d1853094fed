// The maps of a series, each loaded once and handed out in series order as class numbers.
//
// Maps are loaded ahead, on threads of their own, while earlier pairs are ordered: as many as
// there are threads for small maps (a long series of small maps costs mostly its loading, which
// then uses every core), one for a large map, whose class numbers (1 byte a pixel) are then
// held three at a time.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "weaver/class_raster.h"

namespace weaver {

class MapQueue {
  public:
    // `directory` is put in front of every name; `threads` bounds the loads at a time.
    MapQueue(std::string directory, std::vector<std::string> names, std::int32_t threads);
    MapQueue(const MapQueue&) = delete;
    MapQueue& operator=(const MapQueue&) = delete;
    // Waits for the loads still running.
    ~MapQueue() = default;

    // Map `index`, each taken once, in ascending order; false when it cannot be loaded.
    bool take(std::size_t index, ClassRaster& classes);

  private:
    void loadAheadOf(std::size_t index);

    std::string directory_;
    std::vector<std::string> names_;
    std::int32_t threads_;
    std::size_t ahead_ = 0;  // maps loaded ahead of the one taken; set by the first map's size
    ClassPalette palette_;
    std::vector<std::future<std::optional<ClassRaster>>> loads_;  // by map index once started
};

}  // namespace weaver
