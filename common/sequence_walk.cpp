/*
 * Reads a sequence data file front to back. The header's pair count must equal the expected count,
 * then each record is read in turn, its pixel lists handed to the visitor one at a time and its
 * starting byte kept. The offsets come back in pair order, and the first fault ends the walk,
 * whether it comes from reading, from the header or from the visitor.
 */
#include "common/sequence_walk.h"

namespace common {
namespace {

// Header faults carry pair -1; a readable header that announces another count is reported with
// that count as the value.
SequenceVerdict readHeader(SequenceFileReader& file, std::int32_t pairCount) {
    auto announced = file.readHeader();
    if (!announced) {
        return checkOfReadFault(announced.error(), -1);
    }
    if (*announced != pairCount) {
        return SequenceCheck{.where = {.value = *announced}};
    }
    return {};
}

// Reads the head and the pixel lists of the record of `pair`, one list at a time.
SequenceVerdict readRecord(SequenceFileReader& file, std::int32_t pair, std::int64_t pixelCount,
                           const SequenceWalkVisitor& visitor) {
    auto orderSizes = file.readRecordHead(pixelCount);
    if (!orderSizes) {
        return checkOfReadFault(orderSizes.error(), pair);
    }
    // One pixel list is read per order size, so only one list is held at a time.
    for (std::size_t k = 0; k < orderSizes->size(); ++k) {
        auto indices =
            file.readPixelList(static_cast<std::int32_t>(k), (*orderSizes)[k], pixelCount);
        if (!indices) {
            return checkOfReadFault(indices.error(), pair);
        }
        if (visitor.pixelList) {
            visitor.pixelList(*indices);
        }
    }
    return {};
}

}  // namespace

platform::Result<std::vector<std::uint64_t>, SequenceCheck> walkSequenceData(
    SequenceFileReader& file, std::int32_t pairCount, std::int64_t pixelCount,
    const SequenceWalkVisitor& visitor) {
    if (SequenceVerdict header = readHeader(file, pairCount); !header) {
        return header.error();
    }
    std::vector<std::uint64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(pairCount));
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        // The position is taken before the record is read, so the offset is the record's first
        // byte.
        const std::uint64_t start = file.position();
        if (SequenceVerdict read = readRecord(file, pair, pixelCount, visitor); !read) {
            return read.error();
        }
        offsets.push_back(start);
        if (visitor.recordRead) {
            if (SequenceVerdict done = visitor.recordRead(pair, start); !done) {
                return done.error();
            }
        }
    }
    return offsets;
}

}  // namespace common
