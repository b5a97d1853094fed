// The check of "SequenceMap.dat" against the maps it was made from: the header announces one
// record per map pair, every number fits the map size, and each record lists exactly the
// pixels whose colour differs between the two maps of its pair.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tally {

// What stopped the check. The data faults carry the number of their fixed message,
// "Sequence Data Error<n>!"; a file that ends inside a field counts as a fault of that field.
enum class SequenceFault {
    kNone,
    kHeader,         // 0: no file, a short header, or a pair count other than the maps'
    kOrderCount,     // 1: an order count below 0 or above W x H, or missing
    kOrderSize,      // 2: an order size below 0 or above W x H, or missing
    kPixelIndex,     // 3: a pixel index outside 0 ... W x H - 1, or missing
    kChangedPixels,  // 4: the listed pixels differ from the pixels that change colour
    kMapUnreadable,  // a map no longer loads, or no longer has the size W x H
};

struct SequenceCheck {
    SequenceFault fault = SequenceFault::kNone;
    std::int32_t pair = -1;    // the record at fault; -1 for none or the header
    std::string mapPath = {};  // the map at fault, for kMapUnreadable

    bool passed() const { return fault == SequenceFault::kNone; }
};

// Checks the file at `dataPath` record by record against the maps of `mapPaths` (pair p is
// mapPaths[p] and mapPaths[p + 1]), which must all be `width` x `height` pixels; `pairCount`
// is mapPaths.size() - 1. Stops at the first fault. Reads nothing after the last announced
// record, and never allocates more than the file holds. A pixel listed twice, order values
// with no pixels and the order of the pixels in a list are all accepted.
SequenceCheck validateSequenceData(const std::string& dataPath, std::int32_t width,
                                   std::int32_t height, std::int32_t pairCount,
                                   const std::vector<std::string>& mapPaths);

// The console message of a failed check: "Sequence Data Error<n>!" for the data faults,
// "Source Map "<name>" Error!" with the file name of the map for kMapUnreadable.
std::string faultMessage(const SequenceCheck& check);

}  // namespace tally
