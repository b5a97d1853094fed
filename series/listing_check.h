// Whether a record of "SequenceMap.dat" still fits the two maps of its pair: it must list
// exactly the pixels whose colour differs between them. A file left from other maps (maps
// swapped, replaced or edited after it was written) fails this, and would otherwise show a
// growth that ends somewhere other than the later map.
#pragma once

#include <cstddef>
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

// Checks a record against the maps of its pair, `source` and `target` (one size, the record's
// pixels inside them), as a caller that walks the record anyway goes: note() every listed pixel
// once, then fault(). The usual answer costs that walk and one pass over the two maps: no
// unchanged pixel is listed and as many pixels change as are listed. Only when that fails is a
// table of the listed pixels built (4 bytes a pixel) to find the first fault, so a pixel listed
// twice is no fault.
class ListingCheck {
  public:
    ListingCheck(const platform::PixelBuffer& source, const platform::PixelBuffer& target,
                 const common::SequenceRecord& record)
        : source_(source), target_(target), record_(record) {}

    // Notes a listed pixel, `pixel` = column + width * rowFromTop; says whether it changes.
    bool note(std::size_t pixel) {
        const std::uint8_t* before = &source_.bytes[pixel * 4];
        const std::uint8_t* after = &target_.bytes[pixel * 4];
        const bool changes =
            before[0] != after[0] || before[1] != after[1] || before[2] != after[2];
        unchangedListed_ += changes ? 0 : 1;
        return changes;
    }

    std::optional<ListingFault> fault() const;

  private:
    const platform::PixelBuffer& source_;
    const platform::PixelBuffer& target_;
    const common::SequenceRecord& record_;
    std::int64_t unchangedListed_ = 0;
};

// The check of a record by itself: notes every pixel it lists, in order.
std::optional<ListingFault> findListingFault(const platform::PixelBuffer& source,
                                             const platform::PixelBuffer& target,
                                             const common::SequenceRecord& record);

}  // namespace series
