/*
 * Builds the picture of a growing map pair and moves it between steps. The constructor copies the
 * earlier map and collects the changing pixels that no overlay hides, with both of their colours,
 * grouped by order value through entriesBefore_. It then recolours the classes and lays the
 * overlays over. stepTo compares how many entries show at the current step and at the requested
 * one, and repaints only the entries in between. The shrunk form keeps area sums instead, links
 * each shrunk pixel to the entries it covers, and on each step redraws only the shrunk pixels
 * those entries touch.
 */
#include "series/growth_frame.h"

#include <algorithm>

#include "common/pixel_numbering.h"
#include "series/image_composition.h"

namespace series {
namespace {

constexpr std::size_t kPixelBytes = 4;

// Weights bytes 0, 1 and 2 (blue, green, red) by 114, 587 and 299 out of 1000; the result is only
// compared, so the scale is never divided out.
std::int32_t luminance(const BlueGreenRed& colour) {
    return 114 * colour[0] + 587 * colour[1] + 299 * colour[2];
}

// A missing overlay hides nothing, so it counts as white, which is transparent; the fourth byte is
// not looked at.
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
    // Runs first because it needs the maps' own class colours, which drawClassesIn then repaints.
    collectVisibleEntries(target, record, overlays);
    if (colours != nullptr && !colours->empty()) {
        drawClassesIn(*colours);
    }
    if (overlays.annotation != nullptr) {
        layOver(frame_, *overlays.annotation);
    }
    // Laid after the annotation, so the static element shows over it.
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
    // Slot 0 stays 0, because no entry has an order value below 0; each order value then appends
    // the running count.
    entriesBefore_.assign(1, 0);
    std::size_t entry = 0;
    ListingCheck check(frame_, target, record);
    for (std::int32_t size : record.orderSizes) {
        // Clamped to the list's length, so order sizes that add up to more than the record lists
        // simply add no further entries.
        const std::size_t end =
            std::min(entry + static_cast<std::size_t>(size), record.pixelIndices.size());
        for (; entry < end; ++entry) {
            // The record counts rows from the bottom and the frame counts them from the top; in a
            // 4 x 3 map, index 10 becomes 2 and index 3 becomes 11.
            const std::size_t pixel = common::pictureIndex(
                static_cast<std::size_t>(record.pixelIndices[entry]), width, height);
            check.note(pixel);
            const Colour before = colourAt(frame_, pixel);
            const Colour after = colourAt(target, pixel);
            // A pixel under a non-white overlay gets no entry, so stepTo never paints it, although
            // the check above still saw it.
            if (isWhiteAt(overlays.annotation, pixel) && isWhiteAt(overlays.staticElement, pixel)) {
                framePixels_.push_back(static_cast<std::int32_t>(pixel));
                sourceColours_.push_back(before);
                targetColours_.push_back(after);
            }
        }
        // Pushed even for an empty order value, so that step exists and switches nothing.
        entriesBefore_.push_back(framePixels_.size());
    }
    listingFault_ = check.fault();
}

void GrowthFrame::drawClassesIn(const common::ClassColours& colours) {
    // The stored colours are recoloured as well, because stepTo copies them straight into the
    // repainted frame.
    colours.paint(frame_);
    for (Colour& colour : sourceColours_) {
        colours.paintPixel(colour.data());
    }
    for (Colour& colour : targetColours_) {
        colours.paintPixel(colour.data());
    }
}

void GrowthFrame::stepTo(std::int32_t step) {
    // With 3 order values, 99 becomes 2 and -7 becomes -1; with none, the upper bound is -1 too.
    step = std::clamp(step, std::int32_t{-1}, stepCount() - 1);
    // The later colour shows on the first entriesBefore_[k + 1] entries at step k, so the entries
    // between the two counts are the only ones that switch.
    const std::size_t shownNow = entriesBefore_[static_cast<std::size_t>(step_ + 1)];
    const std::size_t shownThen = entriesBefore_[static_cast<std::size_t>(step + 1)];
    // Both shrunk branches pass the colours being moved to first and the ones being left second,
    // with shownThen as the new count of switched entries.
    if (shrunk_ && shownThen >= shownNow) {
        paintShrunk(shownNow, shownThen, targetColours_, sourceColours_, shownThen);
    } else if (shrunk_) {
        paintShrunk(shownThen, shownNow, sourceColours_, targetColours_, shownThen);
    } else if (shownThen >= shownNow) {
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

GrowthFrame GrowthFrame::shrunk(ShrunkPicture base, GrowthEntries entries,
                                std::optional<ListingFault> fault) {
    GrowthFrame frame;
    frame.frame_ = base.picture();
    // One mark per shrunk pixel, since frame_ now holds the shrunk picture.
    frame.changes_.assign(frame.frame_.bytes.size() / kPixelBytes, 0);
    frame.framePixels_ = std::move(entries.mapPixels);
    frame.sourceColours_ = std::move(entries.before);
    frame.targetColours_ = std::move(entries.after);
    frame.entriesBefore_ = std::move(entries.entriesBefore);
    frame.listingFault_ = std::move(fault);
    frame.shrunk_.emplace();
    frame.shrunk_->sums = std::move(base);
    frame.shrunk_->touched.assign(frame.changes_.size(), 0);
    // Needs targetColours_ moved in first, because the darkest entries are chosen by the later
    // colour.
    frame.linkShrunkPixels();
    return frame;
}

// A counting sort of the entries by the shrunk pixels they cover; taken in entry order, each
// pixel's list comes out ascending, and the darkest so far is carried along it.
void GrowthFrame::linkShrunkPixels() {
    Shrunk& shrunk = *shrunk_;
    // linkStart[t + 1] first counts the entries over shrunk pixel t; the running sum below turns
    // those counts into start positions.
    shrunk.linkStart.assign(changes_.size() + 1, 0);
    for (const std::int32_t pixel : framePixels_) {
        shrunk.sums.forEachCovering(static_cast<std::size_t>(pixel),
                                    [&](std::size_t t) { ++shrunk.linkStart[t + 1]; });
    }
    for (std::size_t t = 0; t + 1 < shrunk.linkStart.size(); ++t) {
        shrunk.linkStart[t + 1] += shrunk.linkStart[t];
    }
    shrunk.links.resize(shrunk.linkStart.back());
    shrunk.darkest.resize(shrunk.linkStart.back());
    // next[t] is where shrunk pixel t's next link goes; filling in entry order keeps each list
    // ascending, which lower_bound in refreshShrunkPixel relies on.
    platform::LargeVector<std::size_t> next(shrunk.linkStart.begin(), shrunk.linkStart.end() - 1);
    for (std::size_t entry = 0; entry < framePixels_.size(); ++entry) {
        shrunk.sums.forEachCovering(
            static_cast<std::size_t>(framePixels_[entry]),
            [&](std::size_t t) { shrunk.links[next[t]++] = static_cast<std::uint32_t>(entry); });
    }
    for (std::size_t t = 0; t + 1 < shrunk.linkStart.size(); ++t) {
        for (std::size_t at = shrunk.linkStart[t]; at < shrunk.linkStart[t + 1]; ++at) {
            const std::uint32_t entry = shrunk.links[at];
            const bool first = at == shrunk.linkStart[t];
            // The carried entry is replaced only by a strictly darker one, so among equals the
            // first in record order wins.
            shrunk.darkest[at] = !first && luminance(targetColours_[shrunk.darkest[at - 1]]) <=
                                               luminance(targetColours_[entry])
                                     ? shrunk.darkest[at - 1]
                                     : entry;
        }
    }
}

// Moves the sums of the entries first to end - 1 from `before` to `colours`, then draws again
// the shrunk pixels over them, now that the first `shown` entries show their later colour.
void GrowthFrame::paintShrunk(std::size_t first, std::size_t end,
                              const std::vector<Colour>& colours, const std::vector<Colour>& before,
                              std::size_t shown) {
    Shrunk& shrunk = *shrunk_;
    shrunk.changed.clear();
    for (std::size_t entry = first; entry < end; ++entry) {
        const auto pixel = static_cast<std::size_t>(framePixels_[entry]);
        shrunk.sums.change(pixel, before[entry], colours[entry]);
        shrunk.sums.forEachCovering(pixel, [&](std::size_t t) {
            // touched keeps a shrunk pixel from being listed twice when several of its entries
            // switch; it is cleared below, so the next step starts with all zeros.
            if (shrunk.touched[t] == 0) {
                shrunk.touched[t] = 1;
                shrunk.changed.push_back(static_cast<std::int32_t>(t));
            }
        });
    }
    for (const std::int32_t t : shrunk.changed) {
        shrunk.touched[static_cast<std::size_t>(t)] = 0;
        // Redrawn only after every sum has moved, so each shrunk pixel is drawn once, from its
        // final sum.
        refreshShrunkPixel(static_cast<std::size_t>(t), shown);
    }
}

void GrowthFrame::refreshShrunkPixel(std::size_t shrunkPixel, std::size_t shown) {
    const Shrunk& shrunk = *shrunk_;
    const auto first =
        shrunk.links.begin() + static_cast<std::ptrdiff_t>(shrunk.linkStart[shrunkPixel]);
    const auto end =
        shrunk.links.begin() + static_cast<std::ptrdiff_t>(shrunk.linkStart[shrunkPixel + 1]);
    // Entries below `shown` show their later colour, and lower_bound counts them in the ascending
    // list; a list {1, 4, 7} with shown 5 gives 2.
    const auto switched = std::lower_bound(first, end, shown) - first;
    Colour colour = shrunk.sums.colourOf(shrunkPixel);
    // Any switched entry overrides the average: darkest at the last switched link is the darkest
    // of all switched entries, so no change fades.
    if (switched > 0) {
        const std::size_t at =
            shrunk.linkStart[shrunkPixel] + static_cast<std::size_t>(switched) - 1;
        colour = targetColours_[shrunk.darkest[at]];
    }
    changes_[shrunkPixel] = switched > 0 ? 1 : 0;
    std::copy(colour.begin(), colour.end(), &frame_.bytes[shrunkPixel * kPixelBytes]);
}

}  // namespace series
