// How much of the picture the window shows: all of it at its placement (as lens opens), or a
// part of it zoomed about a point with the mouse wheel and moved by dragging.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/canvas.h"

namespace lens {

// The picture's size in its own pixels.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class PictureView {
  public:
    bool fitted() const { return !zoom_; }
    // Back to the whole picture at its placement.
    void fit() { zoom_.reset(); }

    // The rectangle the whole picture covers in the canvas, perhaps far beyond it when zoomed;
    // `placement` is where it goes when fitted.
    platform::Rect target(platform::Rect placement, PictureSize picture) const;

    // Zooms by 1.25 per step (negative steps zoom out) so that the picture point under the
    // canvas point (x, y) stays there. Each axis keeps the scale of the placement times the
    // zoom, so a placement whose sides were rounded differently (a map of a few columns and
    // thousands of rows) zooms true on both. Zooming out to the placement's size or below fits
    // the picture again; zooming in stops at 64 canvas pixels a picture pixel on the more
    // enlarged axis, or at 8 times the placement's size for a picture smaller than that. The
    // picture then keeps a part of itself within `area` (the canvas part it is drawn in).
    void zoomAbout(platform::Rect placement, platform::Rect area, PictureSize picture,
                   std::int32_t x, std::int32_t y, std::int32_t steps);
    // Moves a zoomed picture by (dx, dy) canvas pixels, but never so far that less than a
    // quarter of `area` (or the whole picture, when it is smaller) shows it on either axis; a
    // fitted one stays where it is.
    void panBy(platform::Rect area, PictureSize picture, std::int32_t dx, std::int32_t dy);

    // Whether a picture pixel covers more than one canvas pixel each way, so pixels are drawn
    // sharp rather than averaged; never when fitted, which keeps the averaging lens opens with.
    bool sharp() const { return zoom_ && zoom_->scaleX > 1.0 && zoom_->scaleY > 1.0; }

  private:
    struct Zoom {
        double scaleX = 1.0;  // canvas pixels a picture pixel, across
        double scaleY = 1.0;  // and down
        double x = 0.0;       // where the picture's top-left corner lies in the canvas
        double y = 0.0;
    };
    void keepInside(platform::Rect area, PictureSize picture);

    std::optional<Zoom> zoom_;
};

}  // namespace lens
