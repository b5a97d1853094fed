// The monotonic clocks: milliseconds behind every cost line, nanoseconds for timing steps of
// work that take microseconds.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock as an unsigned 32-bit value that wraps; only differences
// of two readings mean anything.
std::uint32_t readTickCounter();

// Nanoseconds of the same clock; only differences of two readings mean anything.
std::uint64_t readNanosecondCounter();

}  // namespace platform
