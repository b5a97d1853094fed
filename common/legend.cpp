/*
 * Keeps legend entries in the order they are added, with a hash map from each value to its index
 * in that vector; lookups by value are constant-time, and a value added again is dropped.
 */
#include "common/legend.h"

namespace common {

void Legend::add(LegendEntry entry) {
    if (entryOfValue_.emplace(entry.value, entries_.size()).second) {
        entries_.push_back(std::move(entry));
    }
}

const LegendEntry* Legend::find(std::int64_t value) const {
    const auto found = entryOfValue_.find(value);
    return found == entryOfValue_.end() ? nullptr : &entries_[found->second];
}

}  // namespace common
