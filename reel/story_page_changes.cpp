/*
 * Lists the pixels that change between two pictures and encodes them for the page. restyledPixels
 * compares two whole pictures; growingPixels walks a record's pixels group by group and keeps each
 * group's number as the pixel's order. StoryChanges writes the first picture as runs and each list
 * as gaps, palette places and orders, all sharing one palette that grows as colours first appear.
 * Palette places follow call order, so setting the first picture first gives its colours the
 * lowest places.
 */
#include "reel/story_page_changes.h"

#include <algorithm>

#include "common/pixel_numbering.h"

namespace reel {
namespace {

std::uint32_t colourAt(const platform::PixelBuffer& picture, std::size_t pixel) {
    return platform::packedColourAt(&picture.bytes[pixel * 4]);
}

// Unsigned LEB128: 300 is written as 0xAC (its low 7 bits with the top bit set), then 0x02; the
// cast keeps the low byte.
void appendNumber(std::uint32_t value, std::vector<std::uint8_t>& stream) {
    while (value >= 0x80) {
        stream.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    stream.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::vector<ChangedPixel> restyledPixels(const platform::PixelBuffer& from,
                                         const platform::PixelBuffer& to) {
    std::vector<ChangedPixel> pixels;
    // The count comes from `from`, so `to` must be at least as large; indices come out ascending
    // with order 0.
    const std::size_t count = from.bytes.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = colourAt(to, i);
        if (colourAt(from, i) != colour) {
            pixels.push_back({static_cast<std::uint32_t>(i), colour, 0});
        }
    }
    return pixels;
}

std::vector<ChangedPixel> growingPixels(const common::SequenceRecord& record,
                                        const platform::PixelBuffer& before,
                                        const platform::PixelBuffer& after) {
    const auto width = static_cast<std::size_t>(before.width);
    const auto height = static_cast<std::size_t>(before.height);
    std::vector<ChangedPixel> pixels;
    std::size_t entry = 0;
    // Group `order` takes the next orderSizes[order] entries: sizes {2, 1} give the first two
    // entries order 0 and the third order 1; the min stops at the last entry.
    for (std::size_t order = 0; order < record.orderSizes.size(); ++order) {
        const auto end = std::min(entry + static_cast<std::size_t>(record.orderSizes[order]),
                                  record.pixelIndices.size());
        for (; entry < end; ++entry) {
            // Record indices count rows from the bottom; pictureIndex turns them into the
            // picture's rows-from-the-top index.
            const std::size_t at = common::pictureIndex(
                static_cast<std::size_t>(record.pixelIndices[entry]), width, height);
            const std::uint32_t colour = colourAt(after, at);
            if (colourAt(before, at) != colour) {
                pixels.push_back(
                    {static_cast<std::uint32_t>(at), colour, static_cast<std::uint32_t>(order)});
            }
        }
    }
    // Groups arrive in order-value order, but addList needs ascending indices to write its gaps.
    std::sort(pixels.begin(), pixels.end(),
              [](const ChangedPixel& a, const ChangedPixel& b) { return a.index < b.index; });
    return pixels;
}

std::uint32_t StoryChanges::paletteIndex(std::uint32_t colour) {
    // A colour already present keeps its place; a new one takes the next, so the third distinct
    // colour gets 2.
    const auto [place, added] =
        paletteIndices_.emplace(colour, static_cast<std::uint32_t>(palette_.size()));
    if (added) {
        palette_.push_back(colour);
    }
    return place->second;
}

void StoryChanges::setFirstPicture(const platform::PixelBuffer& picture) {
    const std::size_t count = picture.bytes.size() / 4;
    // A row A A A B writes runs 2 and 0 and the places of A and B; runs carry on across row ends.
    for (std::size_t start = 0; start < count;) {
        const std::uint32_t colour = colourAt(picture, start);
        std::size_t end = start + 1;
        while (end < count && colourAt(picture, end) == colour) {
            ++end;
        }
        appendNumber(static_cast<std::uint32_t>(end - start - 1), runs_);
        appendNumber(paletteIndex(colour), runColours_);
        start = end;
    }
}

void StoryChanges::addList(const std::vector<ChangedPixel>& pixels, bool growth) {
    // Indices 5, 6 and 10 give gaps 5, 0 and 3; `next` restarts at 0 for each list.
    std::uint32_t next = 0;  // the index just after the pixel listed last
    for (const ChangedPixel& pixel : pixels) {
        appendNumber(pixel.index - next, gaps_);
        next = pixel.index + 1;
        appendNumber(paletteIndex(pixel.colour), colours_);
        if (growth) {
            appendNumber(pixel.order, orders_);
        }
    }
}

// The order runs, run colours, gaps, colours, orders matches streamSizes(), which a reader uses to
// split the bytes.
std::vector<std::uint8_t> StoryChanges::streams() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(runs_.size() + runColours_.size() + gaps_.size() + colours_.size() +
                  orders_.size());
    bytes.insert(bytes.end(), runs_.begin(), runs_.end());
    bytes.insert(bytes.end(), runColours_.begin(), runColours_.end());
    bytes.insert(bytes.end(), gaps_.begin(), gaps_.end());
    bytes.insert(bytes.end(), colours_.begin(), colours_.end());
    bytes.insert(bytes.end(), orders_.begin(), orders_.end());
    return bytes;
}

}  // namespace reel
