#include "series/growth_frame.h"

#include <algorithm>

#include "series/image_composition.h"

namespace series {
namespace {

constexpr std::size_t kPixelBytes = 4;

bool isWhiteAt(const platform::PixelBuffer* overlay, std::size_t pixel) {
    if (overlay == nullptr) {
        return true;
    }
    const std::uint8_t* bytes = &overlay->bytes[pixel * kPixelBytes];
    return bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 255;
}

std::array<std::uint8_t, 3> colourAt(const platform::PixelBuffer& image, std::size_t pixel) {
    const std::uint8_t* bytes = &image.bytes[pixel * kPixelBytes];
    return {bytes[0], bytes[1], bytes[2]};
}

}  // namespace

GrowthFrame::GrowthFrame(platform::PixelBuffer source, const platform::PixelBuffer& target,
                         const common::SequenceRecord& record, GrowthOverlays overlays,
                         const common::ClassColours* colours)
    : frame_(std::move(source)),
      changes_(static_cast<std::size_t>(frame_.width) * frame_.height, 0) {
    collectVisibleEntries(target, record, overlays);
    if (colours != nullptr && !colours->empty()) {
        drawClassesIn(*colours);
    }
    if (overlays.annotation != nullptr) {
        layOver(frame_, *overlays.annotation);
    }
    if (overlays.staticElement != nullptr) {
        layOver(frame_, *overlays.staticElement);
    }
}

// Keeps, order value by order value, the changing pixels that no overlay hides, with the colour
// each shows before and after it switches, and checks the listing on the way; reads the maps
// before the overlays cover the frame.
void GrowthFrame::collectVisibleEntries(const platform::PixelBuffer& target,
                                        const common::SequenceRecord& record,
                                        GrowthOverlays overlays) {
    const auto width = static_cast<std::size_t>(frame_.width);
    const auto height = static_cast<std::size_t>(frame_.height);
    entriesBefore_.assign(1, 0);
    std::size_t entry = 0;
    ListingCheck check(frame_, target, record);
    for (std::int32_t size : record.orderSizes) {
        const std::size_t end =
            std::min(entry + static_cast<std::size_t>(size), record.pixelIndices.size());
        for (; entry < end; ++entry) {
            const auto p = static_cast<std::size_t>(record.pixelIndices[entry]);
            const std::size_t pixel = (height - 1 - p / width) * width + p % width;
            check.note(pixel);
            const Colour before = colourAt(frame_, pixel);
            const Colour after = colourAt(target, pixel);
            if (isWhiteAt(overlays.annotation, pixel) && isWhiteAt(overlays.staticElement, pixel)) {
                framePixels_.push_back(static_cast<std::int32_t>(pixel));
                sourceColours_.push_back(before);
                targetColours_.push_back(after);
            }
        }
        entriesBefore_.push_back(framePixels_.size());
    }
    listingFault_ = check.fault();
}

void GrowthFrame::drawClassesIn(const common::ClassColours& colours) {
    colours.paint(frame_);
    for (Colour& colour : sourceColours_) {
        colours.paintPixel(colour.data());
    }
    for (Colour& colour : targetColours_) {
        colours.paintPixel(colour.data());
    }
}

void GrowthFrame::stepTo(std::int32_t step) {
    step = std::clamp(step, std::int32_t{-1}, stepCount() - 1);
    const std::size_t shownNow = entriesBefore_[static_cast<std::size_t>(step_ + 1)];
    const std::size_t shownThen = entriesBefore_[static_cast<std::size_t>(step + 1)];
    if (shownThen >= shownNow) {
        paint(shownNow, shownThen, targetColours_, 1);
    } else {
        paint(shownThen, shownNow, sourceColours_, 0);
    }
    step_ = step;
}

// Gives the entries first to end - 1 their colour in `colours` and their mark in the change
// mask, and notes them as changed.
void GrowthFrame::paint(std::size_t first, std::size_t end, const std::vector<Colour>& colours,
                        std::uint8_t switched) {
    for (std::size_t entry = first; entry < end; ++entry) {
        const auto pixel = static_cast<std::size_t>(framePixels_[entry]);
        std::copy(colours[entry].begin(), colours[entry].end(), &frame_.bytes[pixel * kPixelBytes]);
        changes_[pixel] = switched;
    }
    changedFirst_ = first;
    changedCount_ = end - first;
}

}  // namespace series
