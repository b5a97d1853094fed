/*
 * Checks that a record lists exactly the pixels whose first three bytes differ between the earlier
 * and the later map. forEachListed walks the record, giving each index the order value of its
 * group; findListingFault passes each to ListingCheck::note and then asks fault(), which tries a
 * cheap count first and only then scans every pixel against a table of first order values.
 */
#include "series/listing_check.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/pixel_numbering.h"

namespace series {
namespace {

constexpr std::size_t kPixelBytes = 4;

bool sameColourAt(const platform::PixelBuffer& source, const platform::PixelBuffer& target,
                  std::size_t pixel) {
    const std::uint8_t* before = &source.bytes[pixel * kPixelBytes];
    const std::uint8_t* after = &target.bytes[pixel * kPixelBytes];
    // Only the three colour bytes count; the fourth byte of each pixel is not compared.
    return before[0] == after[0] && before[1] == after[1] && before[2] == after[2];
}

std::int64_t countChangedPixels(const platform::PixelBuffer& source,
                                const platform::PixelBuffer& target) {
    const std::size_t pixels =
        static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
    std::int64_t changed = 0;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        changed += sameColourAt(source, target, pixel) ? 0 : 1;
    }
    return changed;
}

// Calls visit(index, orderValue) for every listed pixel, in the record's order.
template <typename Visit>
void forEachListed(const common::SequenceRecord& record, Visit visit) {
    std::size_t entry = 0;
    // Group k holds the next orderSizes[k] indices, all with order value k: sizes {0, 2} over
    // indices {0, 5} visit (0, 1) and (5, 1). min stops the walk at the end of pixelIndices when
    // the sizes add up to more.
    for (std::size_t k = 0; k < record.orderSizes.size(); ++k) {
        const std::size_t end = std::min(entry + static_cast<std::size_t>(record.orderSizes[k]),
                                         record.pixelIndices.size());
        for (; entry < end; ++entry) {
            visit(record.pixelIndices[entry], static_cast<std::int32_t>(k));
        }
    }
}

}  // namespace

std::optional<ListingFault> findListingFault(const platform::PixelBuffer& source,
                                             const platform::PixelBuffer& target,
                                             const common::SequenceRecord& record) {
    const auto width = static_cast<std::size_t>(source.width);
    const auto height = static_cast<std::size_t>(source.height);
    ListingCheck check(source, target, record);
    forEachListed(record, [&](std::int32_t index, std::int32_t) {
        // pictureIndex turns the record's index into the buffer position that note() reads, using
        // the size of source.
        check.note(common::pictureIndex(static_cast<std::size_t>(index), width, height));
    });
    return check.fault();
}

std::optional<ListingFault> ListingCheck::fault() const {
    const platform::PixelBuffer& source = source_;
    const platform::PixelBuffer& target = target_;
    const common::SequenceRecord& record = record_;
    // Accepts at once when no noted pixel was unchanged and the changed pixels number as many as
    // the record's entries.
    if (unchangedListed_ == 0 && countChangedPixels(source, target) ==
                                     static_cast<std::int64_t>(record.pixelIndices.size())) {
        return std::nullopt;
    }
    const auto width = static_cast<std::size_t>(source.width);
    const auto height = static_cast<std::size_t>(source.height);
    std::vector<std::int32_t> orderOf(width * height, -1);
    forEachListed(record, [&](std::int32_t index, std::int32_t orderValue) {
        std::int32_t& listed = orderOf[static_cast<std::size_t>(index)];
        // A pixel listed more than once keeps its first order value.
        listed = listed < 0 ? orderValue : listed;
    });
    for (std::size_t p = 0; p < orderOf.size(); ++p) {
        const auto index = static_cast<std::int32_t>(p);
        const bool changed = !sameColourAt(source, target, common::pictureIndex(p, width, height));
        // The first p, in the file's numbering, where changing and being listed disagree is the
        // fault; orderOf[p] is -1 for a changed pixel that no entry lists.
        if (changed != (orderOf[p] >= 0)) {
            return ListingFault{index, orderOf[p]};
        }
    }
    return std::nullopt;
}

}  // namespace series
