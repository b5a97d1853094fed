// The millisecond clock behind every cost line.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock as an unsigned 32-bit value that wraps; only differences
// of two readings mean anything.
std::uint32_t readTickCounter();

}  // namespace platform
