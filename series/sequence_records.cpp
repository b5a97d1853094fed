/*
 * Reads one record of the sequence file at a known byte offset, reporting a failed seek as a file
 * ending inside the order count.
 */
#include "series/sequence_records.h"

namespace series {

common::SequenceResult<common::SequenceRecord> readRecord(common::SequenceFileReader& reader,
                                                          std::uint64_t offset,
                                                          std::int64_t pixelCount) {
    if (!reader.seek(offset)) {
        return common::SequenceReadFault{.field = common::SequenceField::kOrderCount,
                                         .fileEnds = true};
    }
    return reader.readRecord(pixelCount);
}

}  // namespace series
