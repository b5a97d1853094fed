#include "series/sequence_records.h"

namespace series {

platform::Result<std::vector<std::uint64_t>, DamagedRecord> indexRecords(
    common::SequenceFileReader& reader, std::int32_t pairCount) {
    std::vector<std::uint64_t> offsets;
    if (!reader.seek(4)) {
        return DamagedRecord{0};
    }
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        offsets.push_back(reader.position());
        if (!reader.skipRecord(common::kAnyPixelCount)) {
            return DamagedRecord{pair};
        }
    }
    return offsets;
}

platform::Result<common::SequenceRecord, RecordFault> readRecord(common::SequenceFileReader& reader,
                                                                 std::uint64_t offset,
                                                                 std::int64_t pixelCount) {
    if (!reader.seek(offset)) {
        return RecordFault::kDamaged;
    }
    auto record = reader.readRecord(pixelCount);
    if (!record) {
        const common::SequenceReadFault& fault = record.error();
        const bool outside = fault.field == common::SequenceField::kPixelIndex && !fault.fileEnds;
        return outside ? RecordFault::kPixelOutside : RecordFault::kDamaged;
    }
    return std::move(*record);
}

}  // namespace series
