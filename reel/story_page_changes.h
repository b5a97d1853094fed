// What a page of reel's story carries of a series: its first picture whole, then for every pair
// the pixels its earlier picture shows differently from the last one (an annotation of the later
// map) and the pixels that grow, each with its new colour and, when it grows, its order value.
// A series changes a few pixels a pair, so lists of them are far smaller than whole pictures:
// lorenco's 37 pairs change 80 000 of its 1.8 million pixels in all.
//
// Everything travels as five streams of unsigned LEB128 numbers (7 bits a byte, the low bits
// first, the top bit set on every byte but a number's last), one after the other; pixels are
// counted row by row from the top, each row from the left:
//   runs        the first picture as runs of one colour: each run's length less one,
//   run colours and each run's colour as its place in palette();
//   gaps        for every listed pixel, how many pixels lie between it and the one listed before
//               it in the same list (the first counts from the top-left corner); a list runs in
//               order;
//   colours     for every listed pixel, its new colour's place in palette();
//   orders      for every pixel of a growth list, its order value.
// Streams kept apart compress well (gaps are mostly 0, colours repeat, orders climb slowly), and
// runs keep what the browser inflates small: New Guinea's 28 million pixels are 1.4 MB of runs.
//
// Costs: about 2 bytes a run of the first picture; 12 bytes a listed pixel while a list is
// sorted; the lists, about 3 to 6 bytes a listed pixel before compression.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "common/sequence_file.h"
#include "platform/pixel_buffer.h"

namespace reel {

struct ChangedPixel {
    std::uint32_t index = 0;   // column + width * row from the top
    std::uint32_t colour = 0;  // 0xRRGGBB
    std::uint32_t order = 0;   // growth lists only
};

// The pixels whose colour differs between two pictures of one size, with their colour in `to`.
std::vector<ChangedPixel> restyledPixels(const platform::PixelBuffer& from,
                                         const platform::PixelBuffer& to);

// The pixels of `record` whose colour differs between `before` and `after` (an overlay hides the
// others), with their colour in `after` and their order value, in index order. Every pixel index
// of `record` (column + width * row from the bottom) lies inside the pictures.
std::vector<ChangedPixel> growingPixels(const common::SequenceRecord& record,
                                        const platform::PixelBuffer& before,
                                        const platform::PixelBuffer& after);

class StoryChanges {
  public:
    // Sets the first picture; called once, before any list.
    void setFirstPicture(const platform::PixelBuffer& picture);
    // Appends a list; `pixels` are in index order, each index once.
    void addList(const std::vector<ChangedPixel>& pixels, bool growth);

    // The colours of the first picture and of the lists, in the order they first appeared.
    const std::vector<std::uint32_t>& palette() const { return palette_; }
    // The five streams, one after the other, and the length of each.
    std::vector<std::uint8_t> streams() const;
    std::array<std::size_t, 5> streamSizes() const {
        return {runs_.size(), runColours_.size(), gaps_.size(), colours_.size(), orders_.size()};
    }

  private:
    std::uint32_t paletteIndex(std::uint32_t colour);

    std::map<std::uint32_t, std::uint32_t> paletteIndices_;
    std::vector<std::uint32_t> palette_;
    std::vector<std::uint8_t> runs_;
    std::vector<std::uint8_t> runColours_;
    std::vector<std::uint8_t> gaps_;
    std::vector<std::uint8_t> colours_;
    std::vector<std::uint8_t> orders_;
};

}  // namespace reel
