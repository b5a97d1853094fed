// The numbers of "SequenceMap.dat" as the checker checks them, in one walk from the header to the
// last announced record: the header announces the series' pairs, and each record's order count,
// order sizes and pixel indices fit a picture (faults 0 to 3 of common/sequence_fault.h). tally
// compares the pixels listed with the maps as it walks; lens and reel walk once when they open a
// series, to learn where each record starts, and compare a pair's listing when it is shown.
//
// As the checker does, the walk reads nothing after the last announced record, and accepts a
// pixel listed twice, order values without pixels and pixels in any order.
//
// Cost: every byte of the records read once, one pixel list held at a time; the offsets, 8 bytes
// a pair.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/sequence_fault.h"
#include "common/sequence_file.h"
#include "platform/result.h"

namespace common {

// What the walk hands its caller on the way; both may be left empty.
struct SequenceWalkVisitor {
    // Each pixel list of the record being read, as it is read, every index inside the picture.
    std::function<void(std::span<const std::int32_t> indices)> pixelList;
    // The record of `pair`, which starts at byte `start`, has been read whole; a failure ends
    // the walk with it.
    std::function<SequenceVerdict(std::int32_t pair, std::uint64_t start)> recordRead;
};

// Walks `file` from its start for a series of `pairCount` pairs and maps of `pixelCount`
// pixels. Returns where each record starts, or the first fault.
platform::Result<std::vector<std::uint64_t>, SequenceCheck> walkSequenceData(
    SequenceFileReader& file, std::int32_t pairCount, std::int64_t pixelCount,
    const SequenceWalkVisitor& visitor = {});

}  // namespace common
