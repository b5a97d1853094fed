// How much of the picture the window shows: all of it at its placement (as lens opens), or a
// part of it zoomed about a point with the mouse wheel and moved by dragging.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/canvas.h"

namespace lens {

class PictureView {
  public:
    bool fitted() const { return !zoom_; }
    // Back to the whole picture at its placement.
    void fit() { zoom_.reset(); }

    // The rectangle the whole picture covers in the canvas, perhaps far beyond it when zoomed;
    // `placement` is where it goes when fitted.
    platform::Rect target(platform::Rect placement, std::int32_t pictureWidth,
                          std::int32_t pictureHeight) const;

    // Zooms by 1.25 per step (negative steps zoom out) so that the picture point under the
    // canvas point (x, y) stays there. Zooming out to the placement's size or below fits the
    // picture again; zooming in stops at 64 canvas pixels a picture pixel, or at 8 times the
    // placement's size for a picture smaller than that.
    void zoomAbout(platform::Rect placement, std::int32_t pictureWidth, std::int32_t x,
                   std::int32_t y, std::int32_t steps);
    // Moves a zoomed picture by (dx, dy) canvas pixels; a fitted one stays where it is.
    void panBy(std::int32_t dx, std::int32_t dy);

    // Whether a picture pixel covers more than one canvas pixel, so pixels are drawn sharp
    // rather than averaged; never when fitted, which keeps the averaging lens opens with.
    bool sharp() const { return zoom_ && zoom_->scale > 1.0; }

  private:
    struct Zoom {
        double scale = 1.0;  // canvas pixels a picture pixel
        double x = 0.0;      // where the picture's top-left corner lies in the canvas
        double y = 0.0;
    };
    std::optional<Zoom> zoom_;
};

}  // namespace lens
