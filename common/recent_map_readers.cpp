#include "common/recent_map_readers.h"

namespace common {

SharedMapReader RecentMapReaders::kept(std::int32_t map) {
    for (auto entry = recent_.begin(); entry != recent_.end(); ++entry) {
        if (entry->first == map) {
            recent_.splice(recent_.begin(), recent_, entry);
            return recent_.front().second;
        }
    }
    return nullptr;
}

// The map opens outside the lock, so that one thread opening a map never holds up another
// reading a kept one; two threads that open the same map at once keep the first.
platform::Result<SharedMapReader> RecentMapReaders::reader(std::int32_t map, const Opener& open) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (SharedMapReader found = kept(map)) {
            return found;
        }
    }
    auto opened = open();
    if (!opened) {
        return platform::Failure{opened.reason()};
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (SharedMapReader found = kept(map)) {
        return found;
    }
    recent_.emplace_front(map, std::move(*opened));
    if (recent_.size() > mostOpen_) {
        recent_.pop_back();
    }
    return recent_.front().second;
}

}  // namespace common
