// The records of "SequenceMap.dat" as the showing programs read them: one walk to learn where
// each record starts, then one record at a time, read again whenever its pair is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "common/sequence_file.h"
#include "platform/result.h"

namespace series {

// Why a record cannot be shown; the viewer tells the person no more than this.
enum class RecordFault {
    kDamaged,       // the file ends inside the record, or a count or size is out of bounds
    kPixelOutside,  // a pixel index lies outside the picture
};

// The first record, by pair, that is damaged.
struct DamagedRecord {
    std::int32_t pair = 0;
};

// The byte position of each of `pairCount` records, starting right after the header. A
// record's counts are read and its pixel indices skipped, so the walk costs the counts and not
// the pixels.
platform::Result<std::vector<std::uint64_t>, DamagedRecord> indexRecords(
    common::SequenceFileReader& reader, std::int32_t pairCount);

// The record at byte `offset`, with every pixel index p in 0 <= p < pixelCount, so callers may
// address a picture of pixelCount pixels with it.
platform::Result<common::SequenceRecord, RecordFault> readRecord(common::SequenceFileReader& reader,
                                                                 std::uint64_t offset,
                                                                 std::int64_t pixelCount);

}  // namespace series
