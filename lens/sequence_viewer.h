// What the viewer window shows of a series: the pair on show, its grey picture (changing pixels
// in grey levels from light, early, to dark, late, over the earlier map or white), whether the
// constant pixels with the annotation and the static element are on, and the status line. It
// knows no window: the window side draws composedImage() and calls showPair and
// setConstantPixels for its key commands.
//
// Costs: showing a pair reads its record, decodes its two maps once (to check the record against
// them, to compose the image from the earlier one and to tell the colours under the pointer)
// and its annotation; the constant-pixels switch reads the annotation again. Memory: one record
// (4 bytes a changing pixel), the image, both maps and an annotation (4 bytes a pixel each).
// Maps too large to hold (series::SeriesData::shrinksMaps) are shown shrunk: showing a pair reads
// only its earlier map, a band of rows at a time; the image is of the shrunk size, and the record
// is not checked against the maps until its growth is played. What a zoomed window shows sharp
// (mapWindow) and the pixel under the pointer (pixelFacts) are read from the map files where
// they lie. Memory: the record, the shrunk image and the last window read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "series/change_mask.h"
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
    // Of the maps' size, or of the shrunk size for maps too large to hold.
    const platform::PixelBuffer& composedImage() const { return composedImage_; }
    // Marks the pixels of composedImage() that show a change: the grey ones.
    const series::ChangeMask& changes() const { return changes_; }
    // The window title of the grey picture: the status line, then the years of the pair on
    // show ("1990 -> 2000").
    std::string windowTitle() const;

    // What the pair on show holds at a map pixel: its colours in both maps, and its order value
    // when it changes; none when its maps could not be read. `column` and `rowFromTop` lie
    // inside the maps.
    struct PixelFacts {
        platform::Colour earlier;
        platform::Colour later;
        std::optional<std::int32_t> orderValue;
    };
    std::optional<PixelFacts> pixelFacts(std::int32_t column, std::int32_t rowFromTop) const;

    // The image of the pair on show over the map pixels of `window` (inside the maps), at the
    // maps' resolution: what composedImage() holds there for maps small enough to hold; for
    // larger ones the same picture composed from the rows the window covers (the earlier map,
    // or white, and the grey levels), so that a zoomed window shows sharp map pixels. A
    // window is read with a margin around it, and one inside the last read costs nothing.
    // Null when the maps cannot be read; valid until the next call or pair.
    struct MapWindow {
        const platform::PixelBuffer* pixels = nullptr;
        platform::Rect at;  // the map pixels `pixels` shows, which hold `window`
    };
    MapWindow mapWindow(platform::Rect window);

  private:
    // Reads both maps of the pair on show; fails with the checker's report when its record does
    // not list exactly the pixels that change between them.
    platform::Status checkListedPixels();
    platform::Status composeImage();
    platform::Status composeShrunkImage();
    // The colours of the map pixel (column, rowFromTop) in map `map`, read from its file.
    std::optional<platform::Colour> readPixel(std::int32_t map, std::int32_t column,
                                              std::int32_t rowFromTop) const;
    std::optional<std::int32_t> orderValueAt(std::int32_t column, std::int32_t rowFromTop) const;
    // Fails when a map read again for the window or the readout is no longer the series' size.
    platform::Status checkMapSize(common::PictureSize size) const;
    platform::Status readWindow(platform::Rect window);
    // The white picture shown after a failure, of the size pictures are shown at.
    platform::PixelBuffer blankImage() const;
    void markChanges();
    void unmarkUnder(const platform::PixelBuffer& overlay);
    // The bitmaps an image starts from: map currentPair into composedImage_ and the later map's
    // annotation, when it has one, into annotationImage_; or a white picture with constant
    // pixels off.
    platform::Status loadLayers();
    void updateStatusLine();

    series::SeriesData& data_;
    bool shown_ = false;     // a pair has been shown
    bool mapsRead_ = false;  // the maps of the pair on show have been read and fit its record
    platform::PixelBuffer composedImage_;
    series::ChangeMask changes_;
    platform::PixelBuffer annotationImage_;
    common::SequenceRecord record_;  // of the pair on show
    platform::PixelBuffer earlierMap_;
    platform::PixelBuffer laterMap_;
    series::GreyLevels greyLevels_;
    std::int32_t currentPair_ = 0;
    bool constantPixelsOn_ = true;
    // The window of the pair on show last read for mapWindow; emptied whenever the image is.
    platform::PixelBuffer window_;
    platform::Rect windowAt_;
    std::string statusLine_ = "Sequence Map";
};

// The status line (the window title): "mapID: <pair + 1>/<pairCount> [constant pixels - ON]"
// or "- OFF]", then the key hint.
std::string formatStatusLine(std::int32_t pair, std::int32_t pairCount, bool constantPixelsOn);

}  // namespace lens
