// The floor a pair's ordering is compared with: the least any program must do for a pair,
// which is to load both maps and find the pixels that change.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct PairFloor {
    bool loaded = false;   // false when a map cannot be loaded or the sizes differ
    double seconds = 0.0;  // the fastest of the repeats
    std::int64_t changedPixels = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Loads `sourcePath` and `targetPath` with RasterImage::load and lists the indices
// (column + width * row) of the pixels whose colour differs, `repeats` times; keeps the
// fastest time, the one least disturbed by other work on the machine.
PairFloor measurePairFloor(const std::string& sourcePath, const std::string& targetPath,
                           int repeats);

}  // namespace bench
