// The records of "SequenceMap.dat" as the viewer reads them: one walk to learn where each record
// starts, then one record at a time, read again whenever its pair is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "common/sequence_file.h"

namespace series {

enum class RecordStatus {
    kComplete,
    kDamaged,       // the file ends inside the record, or a count or size is out of bounds
    kPixelOutside,  // a pixel index lies outside the picture
};

// Notes the byte position of each of `pairCount` records, starting right after the header. A
// record's counts are read and its pixel indices skipped, so the walk costs the counts and not
// the pixels. Stops at the first damaged record; `recordOffsets` then holds the records before.
RecordStatus indexRecords(common::SequenceFileReader& reader, std::int32_t pairCount,
                          std::vector<std::uint64_t>& recordOffsets);

// Reads the record at byte `offset` into `record` and checks that every pixel index p satisfies
// 0 <= p < pixelCount, so callers may address a picture of pixelCount pixels with it.
RecordStatus readRecord(common::SequenceFileReader& reader, std::uint64_t offset,
                        std::int64_t pixelCount, common::SequenceRecord& record);

}  // namespace series
