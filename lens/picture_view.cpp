#include "lens/picture_view.h"

#include <algorithm>
#include <cmath>

namespace lens {
namespace {

constexpr double kStepFactor = 1.25;
constexpr double kMostScale = 64.0;
constexpr double kMostOverFitted = 8.0;  // a small picture may still be zoomed in

}  // namespace

platform::Rect PictureView::target(platform::Rect placement, std::int32_t pictureWidth,
                                   std::int32_t pictureHeight) const {
    if (!zoom_) {
        return placement;
    }
    return {static_cast<std::int32_t>(std::floor(zoom_->x)),
            static_cast<std::int32_t>(std::floor(zoom_->y)),
            static_cast<std::int32_t>(std::lround(pictureWidth * zoom_->scale)),
            static_cast<std::int32_t>(std::lround(pictureHeight * zoom_->scale))};
}

void PictureView::zoomAbout(platform::Rect placement, std::int32_t pictureWidth, std::int32_t x,
                            std::int32_t y, std::int32_t steps) {
    if (pictureWidth <= 0 || placement.width <= 0) {
        return;
    }
    const double fittedScale = static_cast<double>(placement.width) / pictureWidth;
    const Zoom from = zoom_.value_or(Zoom{fittedScale, double(placement.x), double(placement.y)});
    const double most = std::max(kMostScale, fittedScale * kMostOverFitted);
    const double scale = std::min(from.scale * std::pow(kStepFactor, steps), most);
    if (scale <= fittedScale * 1.0001) {
        fit();
        return;
    }
    const double growth = scale / from.scale;
    zoom_ = Zoom{scale, x - (x - from.x) * growth, y - (y - from.y) * growth};
}

void PictureView::panBy(std::int32_t dx, std::int32_t dy) {
    if (zoom_) {
        zoom_->x += dx;
        zoom_->y += dy;
    }
}

}  // namespace lens
