// The maps of a series that were used last, kept open: a program that asks a map's size, its
// place on the earth and then its rows opens the file once, and a folder of a thousand maps
// still holds only a few files open. Safe to use from several threads at once (weaver's
// pipeline reads the next map on a second thread while the first orders a pair).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

#include "common/map_reader.h"
#include "platform/result.h"

namespace common {

using SharedMapReader = std::shared_ptr<const MapReader>;

class RecentMapReaders {
  public:
    using Opener = std::function<platform::Result<SharedMapReader>()>;

    // Keeps at most `mostOpen` readers (at least 1).
    explicit RecentMapReaders(std::size_t mostOpen)
        : mostOpen_(std::max<std::size_t>(mostOpen, 1)) {}

    // The reader of map `map`: the one kept, or the one `open` opens, which then displaces the
    // one used longest ago. A failure to open is not kept: the next call tries again. A reader
    // handed out stays valid after it is displaced, until its last user lets it go.
    platform::Result<SharedMapReader> reader(std::int32_t map, const Opener& open);

  private:
    SharedMapReader kept(std::int32_t map);  // the lock held; moves it to the front

    std::size_t mostOpen_;
    std::mutex lock_;
    std::list<std::pair<std::int32_t, SharedMapReader>> recent_;  // the last used first
};

}  // namespace common
