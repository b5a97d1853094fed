// Reading what weaver printed when it stopped before the end of a series.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct WeaverStop {
    std::int32_t pairIndex = -1;  // the pair weaver was working on; -1 before the first pair
    std::string message;          // the line weaver printed to explain the stop
};

// Reads weaver's console output from `logPath`. Weaver announces every pair with a line
// "Generating the sequence map between ..." and prints its reason on the next non-empty line,
// so the number of those lines gives the pair; without one the first line is the reason.
WeaverStop readWeaverStop(const std::string& logPath);

}  // namespace bench
