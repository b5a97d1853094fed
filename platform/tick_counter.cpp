/*
 * Both counters read the steady clock's time since its epoch. The millisecond one keeps only the
 * low 32 bits, so it wraps every 2^32 ms, about 49.7 days.
 */
#include "platform/tick_counter.h"

#include <chrono>

namespace platform {

std::uint32_t readTickCounter() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::uint32_t>(milliseconds);
}

std::uint64_t readNanosecondCounter() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
}

}  // namespace platform
