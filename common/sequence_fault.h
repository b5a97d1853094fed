// What is wrong with "SequenceMap.dat" when it does not fit its maps, and how the programs say
// it: one message for each fault, a line saying where it lies, and the verdict on the file. The
// checker finds every fault; the programs that show a series find the ones they read past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "platform/result.h"

namespace common {

// What stopped the check. The data faults carry the number of their fixed message,
// "Sequence Data Error<n>!"; a file that ends inside a field counts as a fault of that field.
enum class SequenceFault {
    kHeader,         // 0: no file, a short header, or a pair count other than the maps'
    kOrderCount,     // 1: an order count below 0 or above W x H, or missing
    kOrderSize,      // 2: an order size below 0 or above W x H, or missing
    kPixelIndex,     // 3: a pixel index outside 0 ... W x H - 1, or missing
    kChangedPixels,  // 4: the listed pixels differ from the pixels that change colour
    kMapUnreadable,  // a map no longer loads, or no longer has the size W x H
};

// A failed check of the file against its maps.
struct SequenceCheck {
    SequenceFault fault = SequenceFault::kHeader;
    std::int32_t pair = -1;  // the record at fault; -1 for the header
    // Where a data fault lies, as the reader describes it: the file ends inside the field, or
    // the value the field holds (the pair count the header announces, the order count, the
    // order size, the pixel index) with the order value whose size or list holds it. For
    // kChangedPixels the value is the first pixel, by index, that is listed without changing
    // or changes without being listed, and the order value the one it is listed with, -1 when
    // it is not listed.
    SequenceReadFault where;
    // For kMapUnreadable: the map, as listed, and why it cannot be read.
    std::string mapName = {};
    std::string reason = {};
};

// The outcome of a check: success, or the first fault.
using SequenceVerdict = platform::Result<void, SequenceCheck>;

// The check that a fault of the file's reading fails in record `pair` (-1 for the header).
SequenceCheck checkOfReadFault(const SequenceReadFault& read, std::int32_t pair);

// The line that follows the message of a data fault and says where it lies: the pair by its
// two map names (`mapNames` as listed), the value at fault and, for a pixel, its column and row
// in a map of `width` x `height` pixels, rows counted from the bottom as the file counts them.
// Empty for kMapUnreadable, whose message names the map.
std::string faultPlace(const SequenceCheck& check, std::int32_t width, std::int32_t height,
                       const std::vector<std::string>& mapNames);

// The console message of a failed check: "Sequence Data Error<n>!" for the data faults,
// "Source Map "<name>" Error!" and the reason on a line of its own for kMapUnreadable.
std::string faultMessage(const SequenceCheck& check);

// What a program prints when it stops on a failed check: the message; for a data fault, then
// the line saying where it lies and the verdict "Sequence map data "SequenceMap.dat" Error!",
// naming the series' data file `dataFileName`.
std::string faultReport(const SequenceCheck& check, std::int32_t width, std::int32_t height,
                        const std::vector<std::string>& mapNames, const std::string& dataFileName);

}  // namespace common
