/*
 * Keeps either no zoom (the picture fitted at its placement) or a per-axis scale and top-left
 * corner. zoomAbout derives the new scale from the placement's fitted scale and moves the corner
 * so the point under the pointer stays put. panBy shifts that corner. Both end in keepInside,
 * which clamps the corner so part of the picture stays in the area. target turns the state into
 * the rectangle to draw into.
 */
#include "lens/picture_view.h"

#include <algorithm>
#include <cmath>

namespace lens {
namespace {

constexpr double kStepFactor = 1.25;
constexpr double kMostScale = 64.0;
constexpr double kMostOverFitted = 8.0;  // a small picture may still be zoomed in

// The lowest and highest position of a picture side of `length` that keeps `keep` of it
// within [start, start + room).
std::pair<double, double> positionBounds(double start, double room, double length) {
    // For example, a 12800-wide picture in a 640 area keeps 160 pixels in view, so its left edge
    // ranges from start - 12640 to start + 480.
    const double keep = std::min(length, std::max(1.0, room / 4));
    return {start + keep - length, start + room - keep};
}

}  // namespace

platform::Rect PictureView::target(platform::Rect placement, PictureSize picture) const {
    if (!zoom_) {
        return placement;
    }
    // The corner is floored and the sides rounded, so the drawn rectangle can differ from the
    // exact position by under a pixel.
    return {static_cast<std::int32_t>(std::floor(zoom_->x)),
            static_cast<std::int32_t>(std::floor(zoom_->y)),
            static_cast<std::int32_t>(std::lround(picture.width * zoom_->scaleX)),
            static_cast<std::int32_t>(std::lround(picture.height * zoom_->scaleY))};
}

void PictureView::zoomAbout(platform::Rect placement, platform::Rect area, PictureSize picture,
                            std::int32_t x, std::int32_t y, std::int32_t steps) {
    if (picture.width <= 0 || picture.height <= 0 || placement.width <= 0 ||
        placement.height <= 0) {
        return;
    }
    // The axes can differ for thin maps: a 20 x 5000 map placed 2 x 456 gives 0.1 and 0.0912.
    const double fittedX = static_cast<double>(placement.width) / picture.width;
    const double fittedY = static_cast<double>(placement.height) / picture.height;
    // When fitted, the zoom starts from the placement's own scale and corner.
    const Zoom from =
        zoom_.value_or(Zoom{fittedX, fittedY, double(placement.x), double(placement.y)});
    // The zoom relative to the placement, the same on both axes.
    const double fittedLarger = std::max(fittedX, fittedY);
    // This is a limit on the zoom factor relative to the placement. For a 400 x 200 picture placed
    // at half size, fittedLarger is 0.5 and most is 64 / 0.5 = 128, which is a scale of 64.
    const double most = std::max(kMostScale, fittedLarger * kMostOverFitted) / fittedLarger;
    const double zoom = std::min(from.scaleX / fittedX * std::pow(kStepFactor, steps), most);
    // The small tolerance absorbs floating-point error when zooming back out exactly to the
    // placement's size.
    if (zoom <= 1.0001) {
        fit();
        return;
    }
    // growth is the new scale over the old. Scaling the pointer's distance from the corner by
    // growth keeps the same picture point under (x, y). For example, a corner at 20 with x = 70
    // and growth 1.25^4 moves to 70 - 50 * 2.44 = -52.
    const double growthX = zoom * fittedX / from.scaleX;
    const double growthY = zoom * fittedY / from.scaleY;
    zoom_ = Zoom{zoom * fittedX, zoom * fittedY, x - (x - from.x) * growthX,
                 y - (y - from.y) * growthY};
    keepInside(area, picture);
}

void PictureView::panBy(platform::Rect area, PictureSize picture, std::int32_t dx,
                        std::int32_t dy) {
    if (zoom_) {
        zoom_->x += dx;
        zoom_->y += dy;
        keepInside(area, picture);
    }
}

void PictureView::keepInside(platform::Rect area, PictureSize picture) {
    const auto [leftMost, rightMost] =
        positionBounds(area.x, area.width, picture.width * zoom_->scaleX);
    const auto [topMost, bottomMost] =
        positionBounds(area.y, area.height, picture.height * zoom_->scaleY);
    // Taking the max keeps the upper bound no lower than the lower one, as std::clamp requires.
    zoom_->x = std::clamp(zoom_->x, leftMost, std::max(leftMost, rightMost));
    zoom_->y = std::clamp(zoom_->y, topMost, std::max(topMost, bottomMost));
}

}  // namespace lens
