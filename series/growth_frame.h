// The picture of one map pair while it grows: at step k every changing pixel whose order value
// is at most k shows the later map's colour, every other pixel the earlier map's, with the later
// map's annotation and the static element laid over (white is transparent), as the viewer
// composes them. Step -1 is the earlier map with the overlays.
//
// Moving between steps touches only the pixels that switch on the way, in either direction, so
// a film or a playing window pays per frame for what changes rather than for the whole picture.
// Building it also checks that the record lists exactly the pixels that change between the two
// maps (listingFault()), which a stale "SequenceMap.dat" does not.
//
// Costs: building it copies the earlier map once, visits every pixel of the record once and
// compares the two maps once; memory is the frame (4 bytes a pixel), its change mask (1 byte a
// pixel) and 10 bytes a changing pixel that no overlay hides.
//
// A map too large to hold grows shrunk instead (GrowthFrame::shrunk): the frame is the map
// area-averaged to a picture of screen or film size, and a step costs the shrunk pixels over the
// map pixels that switch. Memory: 38 bytes a shrunk pixel and 18 to 42 bytes a changing pixel
// (about 20 when the map is shrunk many times: most of its pixels then lie in one shrunk pixel).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/legend_drawing.h"
#include "common/sequence_file.h"
#include "platform/large_memory.h"
#include "platform/pixel_buffer.h"
#include "series/change_mask.h"
#include "series/listing_check.h"
#include "series/shrunk_picture.h"

namespace series {

// The changing pixels of a pair in record order, for a shrunk growth: each one's map pixel
// (column + width * rowFromTop) and the colours it shows before and after it switches.
struct GrowthEntries {
    std::vector<std::int32_t> mapPixels;
    std::vector<BlueGreenRed> before;
    std::vector<BlueGreenRed> after;
    // entriesBefore[s]: how many entries have an order value below s; the order values run from 0
    // to entriesBefore.size() - 2.
    std::vector<std::size_t> entriesBefore{0};
};

// The overlays of a pair's picture; either may be absent (null). Both, when given, have the
// size of the maps.
struct GrowthOverlays {
    const platform::PixelBuffer* annotation = nullptr;  // of the later map
    const platform::PixelBuffer* staticElement = nullptr;
};

class GrowthFrame {
  public:
    GrowthFrame() = default;
    // `source` and `target` are the earlier and the later map of the pair, of one size; every
    // pixel index of `record` (column + width * row, rows counted from the bottom) lies inside
    // them, as series::readRecord guarantees. Starts at step -1. The maps' colours are their
    // classes; with `colours`, each class is drawn in the colour it gives, and the listing is
    // still checked on the classes.
    GrowthFrame(platform::PixelBuffer source, const platform::PixelBuffer& target,
                const common::SequenceRecord& record, GrowthOverlays overlays,
                const common::ClassColours* colours = nullptr);

    // The growth of a map too large to hold, shrunk: `base` is the earlier map as it shows (added
    // row by row as it was read), `entries` every changing pixel, `fault` what a check of the
    // listing found. pixels(), changes() and changedPixels() are then those of the shrunk
    // picture, where a pixel over switched map pixels shows the darkest of them (by luminance,
    // the first in record order among equals), so that no change fades away.
    static GrowthFrame shrunk(ShrunkPicture base, GrowthEntries entries,
                              std::optional<ListingFault> fault);

    // Moves to `step`, forward or back; a step below -1 is -1 and one beyond the last order value
    // is the last (the later map, overlays included).
    void stepTo(std::int32_t step);

    // The first pixel the record lists without its colour changing, or that changes without
    // being listed; none when the record fits the maps.
    const std::optional<ListingFault>& listingFault() const { return listingFault_; }

    std::int32_t step() const { return step_; }
    // The number of order values of the pair; the steps run from -1 to stepCount() - 1.
    std::int32_t stepCount() const { return static_cast<std::int32_t>(entriesBefore_.size()) - 1; }
    const platform::PixelBuffer& pixels() const { return frame_; }
    // Marks the pixels that show their later colour at this step (none at step -1): what a
    // shrunk picture of the frame keeps visible.
    const ChangeMask& changes() const { return changes_; }
    // The pixels the last stepTo changed, as indices column + width * rowFromTop into pixels();
    // empty before the first stepTo. Pixels an overlay hides never change and never appear.
    std::span<const std::int32_t> changedPixels() const {
        if (shrunk_) {
            return shrunk_->changed;
        }
        return std::span<const std::int32_t>(framePixels_).subspan(changedFirst_, changedCount_);
    }

  private:
    using Colour = BlueGreenRed;

    // What a shrunk growth keeps besides the entries: for every shrunk pixel the entries of the
    // map pixels it covers, ascending (links[linkStart[t]] to links[linkStart[t + 1]] - 1), and
    // at each of those places the darkest entry among the ones up to it.
    struct Shrunk {
        ShrunkPicture sums;
        // Large pages: these are built anew for every pair, and a page fault for each 4 KiB
        // cost more than building them.
        platform::LargeVector<std::size_t> linkStart;
        platform::LargeVector<std::uint32_t> links;
        platform::LargeVector<std::uint32_t> darkest;
        std::vector<std::int32_t> changed;  // the shrunk pixels the last stepTo changed
        std::vector<std::uint8_t> touched;
    };

    void collectVisibleEntries(const platform::PixelBuffer& target,
                               const common::SequenceRecord& record, GrowthOverlays overlays);
    void drawClassesIn(const common::ClassColours& colours);
    void paint(std::size_t first, std::size_t end, const std::vector<Colour>& colours,
               std::uint8_t switched);
    void linkShrunkPixels();
    void paintShrunk(std::size_t first, std::size_t end, const std::vector<Colour>& colours,
                     const std::vector<Colour>& before, std::size_t shown);
    void refreshShrunkPixel(std::size_t shrunkPixel, std::size_t shown);

    platform::PixelBuffer frame_;
    ChangeMask changes_;
    // The changing pixels no overlay hides, in record order: their frame index and both colours.
    std::vector<std::int32_t> framePixels_;
    std::vector<Colour> sourceColours_;
    std::vector<Colour> targetColours_;
    // entriesBefore_[s]: how many of those pixels have an order value below s (stepCount() + 1
    // entries), so step k shows the later colour on the first entriesBefore_[k + 1].
    std::vector<std::size_t> entriesBefore_{0};
    std::int32_t step_ = -1;
    std::size_t changedFirst_ = 0;  // the entries the last stepTo painted
    std::size_t changedCount_ = 0;
    std::optional<ListingFault> listingFault_;
    std::optional<Shrunk> shrunk_;
};

}  // namespace series
