#include "series/sequence_records.h"

#include <algorithm>

namespace series {
namespace {

// Reads a record's order count and order sizes and adds the sizes up. Damaged when the file
// ends first, a count is negative, or the sizes add up to more indices than the file has left:
// checking as it adds keeps the total small enough never to overflow.
bool readOrderSizes(common::SequenceFileReader& reader, std::vector<std::int32_t>& orderSizes,
                    std::uint64_t& total) {
    std::int32_t orderCount = 0;
    if (!reader.readInt(orderCount) || orderCount < 0 ||
        !reader.readInts(static_cast<std::uint64_t>(orderCount), orderSizes)) {
        return false;
    }
    const std::uint64_t intsLeft = (reader.fileSize() - reader.position()) / 4;
    total = 0;
    for (std::int32_t size : orderSizes) {
        if (size < 0) {
            return false;
        }
        total += static_cast<std::uint64_t>(size);
        if (total > intsLeft) {
            return false;
        }
    }
    return true;
}

}  // namespace

RecordStatus indexRecords(common::SequenceFileReader& reader, std::int32_t pairCount,
                          std::vector<std::uint64_t>& recordOffsets) {
    recordOffsets.clear();
    if (!reader.seek(4)) {
        return RecordStatus::damaged;
    }
    std::vector<std::int32_t> orderSizes;
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        const std::uint64_t start = reader.position();
        std::uint64_t total = 0;
        if (!readOrderSizes(reader, orderSizes, total) || !reader.skipInts(total)) {
            return RecordStatus::damaged;
        }
        recordOffsets.push_back(start);
    }
    return RecordStatus::complete;
}

RecordStatus readRecord(common::SequenceFileReader& reader, std::uint64_t offset,
                        std::int64_t pixelCount, common::SequenceRecord& record) {
    std::uint64_t total = 0;
    if (!reader.seek(offset) || !readOrderSizes(reader, record.orderSizes, total) ||
        !reader.readInts(total, record.pixelIndices)) {
        record = {};
        return RecordStatus::damaged;
    }
    const bool inside =
        std::all_of(record.pixelIndices.begin(), record.pixelIndices.end(),
                    [pixelCount](std::int32_t p) { return p >= 0 && p < pixelCount; });
    if (!inside) {
        record = {};
        return RecordStatus::pixelOutside;
    }
    return RecordStatus::complete;
}

}  // namespace series
