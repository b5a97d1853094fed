#include "series/sequence_records.h"

namespace series {
namespace {

// The viewer tells the person only whether a record is damaged or points outside the picture.
RecordStatus statusOf(const common::SequenceRead& read) {
    if (read) {
        return RecordStatus::kComplete;
    }
    const common::SequenceReadFault& fault = read.fault();
    const bool outside = fault.field == common::SequenceField::kPixelIndex && !fault.fileEnds;
    return outside ? RecordStatus::kPixelOutside : RecordStatus::kDamaged;
}

}  // namespace

RecordStatus indexRecords(common::SequenceFileReader& reader, std::int32_t pairCount,
                          std::vector<std::uint64_t>& recordOffsets) {
    recordOffsets.clear();
    if (!reader.seek(4)) {
        return RecordStatus::kDamaged;
    }
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        const std::uint64_t start = reader.position();
        if (!reader.skipRecord(common::kAnyPixelCount)) {
            return RecordStatus::kDamaged;
        }
        recordOffsets.push_back(start);
    }
    return RecordStatus::kComplete;
}

RecordStatus readRecord(common::SequenceFileReader& reader, std::uint64_t offset,
                        std::int64_t pixelCount, common::SequenceRecord& record) {
    if (!reader.seek(offset)) {
        record = {};
        return RecordStatus::kDamaged;
    }
    return statusOf(reader.readRecord(pixelCount, record));
}

}  // namespace series
