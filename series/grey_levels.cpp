#include "series/grey_levels.h"

#include <cstddef>

namespace series {
namespace {

// prefix[i] = counts[0] + ... + counts[i - 1], for i = 0 to counts.size().
std::vector<std::int64_t> prefixSums(std::span<const std::int32_t> counts) {
    std::vector<std::int64_t> prefix(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        prefix[i + 1] = prefix[i] + counts[i];
    }
    return prefix;
}

// The first step of every level, boundaries[0] = 0, and boundaries[levels] = counts.size().
// Once the last inner boundary is placed the walk ends: every step after it belongs to the last
// level, which also keeps a run of empty steps at the end from placing boundaries past the
// table.
std::vector<std::int64_t> groupBoundaries(std::span<const std::int32_t> counts, std::int64_t total,
                                          std::int64_t levels) {
    const auto steps = static_cast<std::int64_t>(counts.size());
    std::vector<std::int64_t> boundaries(static_cast<std::size_t>(levels + 1), 0);
    boundaries.back() = steps;
    std::int64_t next = 1;
    std::int64_t counted = 0;
    for (std::int64_t i = 0; i < steps && next < levels; ++i) {
        if (steps - i <= levels - next) {
            // As many steps left as boundaries: each remaining step becomes a level.
            for (std::int64_t b = next; b < levels; ++b) {
                boundaries[static_cast<std::size_t>(b)] = i + (b - next);
            }
            break;
        }
        counted += counts[static_cast<std::size_t>(i)];
        if (counted >= total * next / levels) {
            boundaries[static_cast<std::size_t>(next)] = i + 1;
            ++next;
        }
    }
    return boundaries;
}

}  // namespace

GreyLevels partitionLevels(std::span<const std::int32_t> counts, std::int32_t maxLevels) {
    const std::vector<std::int64_t> prefix = prefixSums(counts);
    GreyLevels levels;
    if (counts.size() <= static_cast<std::size_t>(maxLevels)) {
        levels.levelCount = static_cast<std::int32_t>(counts.size());
        levels.levelOffsets = prefix;
        return levels;
    }
    levels.levelCount = maxLevels;
    levels.levelOffsets.clear();
    for (std::int64_t boundary : groupBoundaries(counts, prefix.back(), maxLevels)) {
        levels.levelOffsets.push_back(prefix[static_cast<std::size_t>(boundary)]);
    }
    return levels;
}

}  // namespace series
