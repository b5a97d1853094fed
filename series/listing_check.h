// Whether a record of "SequenceMap.dat" still fits the two maps of its pair: it must list
// exactly the pixels whose colour differs between them. A file left from other maps (maps
// swapped, replaced or edited after it was written) fails this, and would otherwise show a
// growth that ends somewhere other than the later map.
#pragma once

#include <cstdint>
#include <optional>

#include "common/sequence_file.h"
#include "platform/pixel_buffer.h"

namespace series {

// The first pixel, by index, that is listed without changing or changes without being listed.
struct ListingFault {
    std::int32_t pixelIndex = 0;   // column + width * row, rows from the bottom, as in the file
    std::int32_t orderValue = -1;  // the first order value listing it; -1 when it is not listed
};

// The number of pixels `record` lists (a pixel listed twice counts twice) whose colour is the
// same in `source` and `target`. Every index of `record` must lie inside the maps.
std::int64_t countUnchangedListed(const platform::PixelBuffer& source,
                                  const platform::PixelBuffer& target,
                                  const common::SequenceRecord& record);

// Compares `record` with the maps `source` and `target` (one size, the record's pixels inside
// them); `unchangedListed` is countUnchangedListed of the three, which a caller visiting the
// record anyway may count itself. The usual answer costs one pass over the two maps: no
// unchanged pixel is listed and as many pixels change as are listed. Only when that fails is a
// table of the listed pixels built (4 bytes a pixel) to find the first fault, so a pixel listed
// twice is no fault.
std::optional<ListingFault> findListingFault(const platform::PixelBuffer& source,
                                             const platform::PixelBuffer& target,
                                             const common::SequenceRecord& record,
                                             std::int64_t unchangedListed);

}  // namespace series
