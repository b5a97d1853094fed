// The grey levels of a pair: its order steps grouped, in order, into at most 128 levels of about
// equal pixel count, painted from light (192, the earliest changes) to dark (65).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace series {

inline constexpr std::int32_t kMaxLevels = 128;

// Level j covers entries levelOffsets[j] to levelOffsets[j + 1] - 1 of the pair's pixel
// indices (all order steps one after the other); levelOffsets has levelCount + 1 entries, the
// first 0 and the last the number of changing pixels.
struct GreyLevels {
    std::int32_t levelCount = 0;
    std::vector<std::int64_t> levelOffsets{0};
};

// Groups the order steps whose pixel counts are `counts` (none negative) into at most
// `maxLevels` levels; a step is never split. With no more steps than levels each step is a
// level. Otherwise a walk closes a level once the pixels counted reach the next of the
// maxLevels evenly spaced thresholds total * b / maxLevels (64-bit, so any map size is safe),
// one level per step at most, and gives every step a level of its own as soon as the steps left
// are no more than the levels left.
GreyLevels partitionLevels(std::span<const std::int32_t> counts, std::int32_t maxLevels);

// The grey of level j: 192 - j for its three colour bytes.
inline std::uint8_t greyOfLevel(std::int32_t level) {
    return static_cast<std::uint8_t>(192 - level);
}

}  // namespace series
