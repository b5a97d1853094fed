// The most pixels a map may have, whatever file holds it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace common {

// "SequenceMap.dat" numbers a pixel column + width x row in a signed 32-bit integer, so a map
// has at most 2^31 pixels (65,536 x 32,768, or 46,340 x 46,340).
inline constexpr std::int64_t kMaxMapPixels = std::int64_t{1} << 31;

// Refuses a map of more pixels, from the size its header gives, before any pixel is read.
inline platform::Status checkMapPixels(std::int64_t width, std::int64_t height) {
    if (width * height > kMaxMapPixels) {
        return platform::Failure{"the picture is too large: " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels, more than the " +
                                 std::to_string(kMaxMapPixels) + " pixels (2^31) a map may have"};
    }
    return {};
}

}  // namespace common
