// What the viewer window shows of a series: the pair on show, its grey picture (changing pixels
// in grey levels from light, early, to dark, late, over the earlier map or white), whether the
// constant pixels with the annotation and the static element are on, and the status line. It
// knows no window: the window side draws composedImage() and calls showPair and
// setConstantPixels for its key commands.
//
// Costs: showing a pair reads its record, decodes its two maps to check the record against
// them, then its earlier map again and its annotation into the memory of the image before
// (bitmaps are not cached). Memory: one record (4 bytes a changing pixel), the image, the later
// map and an annotation (4 bytes a pixel each).
#pragma once

#include <cstdint>
#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "series/change_emphasis.h"
#include "series/grey_levels.h"
#include "series/series_data.h"

namespace lens {

class SequenceViewer {
  public:
    // Before the first showPair the status line reads "Sequence Map" and no pair is on show.
    explicit SequenceViewer(series::SeriesData& data) : data_(data) {}

    // Shows `pair` (0 to mapCount() - 2): reads its record again, checks it against its two maps
    // (a record that does not list exactly the pixels that change fails with the checker's
    // report, "Sequence Data Error4!" and where) and composes its image. All of it rebuilds
    // what the files hold now; on a failure composedImage() is blank.
    platform::Status showPair(std::int32_t pair);
    // Shows or hides the constant pixels with the annotation and the static element.
    platform::Status setConstantPixels(bool on);

    series::SeriesData& data() const { return data_; }
    std::int32_t mapCount() const { return data_.mapCount(); }
    std::string mapLabel(std::int32_t map) const { return data_.series().mapLabel(map); }
    std::int32_t currentPair() const { return currentPair_; }
    bool constantPixelsOn() const { return constantPixelsOn_; }
    std::int32_t width() const { return data_.width(); }
    std::int32_t height() const { return data_.height(); }
    const platform::PixelBuffer& composedImage() const { return composedImage_; }
    // Marks the pixels of composedImage() that show a change: the grey ones.
    const series::ChangeMask& changes() const { return changes_; }
    const std::string& statusLine() const { return statusLine_; }

  private:
    // Fails with the checker's report when the record of the pair on show does not list exactly
    // the pixels that change between its maps, which are read for it.
    platform::Status checkListedPixels();
    platform::Status composeImage();
    void markChanges();
    void unmarkUnder(const platform::PixelBuffer& overlay);
    // The bitmaps an image starts from: map currentPair into composedImage_ and the later map's
    // annotation, when it has one, into annotationImage_; or a white picture with constant
    // pixels off.
    platform::Status loadLayers();
    void updateStatusLine();

    series::SeriesData& data_;
    bool shown_ = false;  // a pair has been shown
    platform::PixelBuffer composedImage_;
    series::ChangeMask changes_;
    platform::PixelBuffer annotationImage_;
    common::SequenceRecord record_;   // of the pair on show
    platform::PixelBuffer laterMap_;  // of the pair on show, read to check its record
    series::GreyLevels greyLevels_;
    std::int32_t currentPair_ = 0;
    bool constantPixelsOn_ = true;
    std::string statusLine_ = "Sequence Map";
};

// The status line (the window title): "mapID: <pair + 1>/<pairCount> [constant pixels - ON]"
// or "- OFF]", then the key hint.
std::string formatStatusLine(std::int32_t pair, std::int32_t pairCount, bool constantPixelsOn);

}  // namespace lens
