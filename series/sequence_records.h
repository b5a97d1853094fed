// The records of "SequenceMap.dat" as the programs that show a series read them: one walk, the
// checker's (common/sequence_walk.h), to check every record and learn where it starts, then one
// record at a time, read again whenever its pair is shown.
#pragma once

#include <cstdint>

#include "common/sequence_file.h"
#include "platform/result.h"

namespace series {

// The record at byte `offset`, with every pixel index p in 0 <= p < pixelCount, so callers may
// address a picture of pixelCount pixels with it. A fault is the reader's, as the checker
// reports it; an offset past the file is a file that ends inside the order count.
common::SequenceResult<common::SequenceRecord> readRecord(common::SequenceFileReader& reader,
                                                          std::uint64_t offset,
                                                          std::int64_t pixelCount);

}  // namespace series
