/*
 * Works out where the picture goes in the window's client area. pictureArea gives the part of the
 * client area below the commentary band, or all of it when the band is hidden. picturePlacement
 * scales the picture into that part, keeping its aspect ratio, and centres it there.
 */
#include "lens/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace lens {
namespace {

constexpr double kScale = 0.95;

}  // namespace

platform::Rect pictureArea(platform::Size client, bool commentaryShown) {
    // A client no taller than kBandHeight with the band shown gives a height of zero or less,
    // which picturePlacement treats as no room.
    const std::int32_t top = commentaryShown ? kBandHeight : 0;
    return {0, top, client.width, client.height - top};
}

platform::Rect picturePlacement(platform::Size client, std::int32_t pictureWidth,
                                std::int32_t pictureHeight, bool commentaryShown) {
    const platform::Rect area = pictureArea(client, commentaryShown);
    if (area.width <= 0 || area.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {};
    }
    // The smaller axis ratio decides the fit. For example, 400 x 300 in 640 x 425 (480 less the
    // band) gives min(1.6, 1.4167) * 0.95 = 1.3458, so the sides are 538 x 404.
    const double scale = kScale * std::min(static_cast<double>(area.width) / pictureWidth,
                                           static_cast<double>(area.height) / pictureHeight);
    const auto side = [scale](std::int32_t length, std::int32_t room) {
        // The earlier check makes room at least 1, so the clamp bounds are in order. The lower
        // bound of 1 keeps a one-column or one-row map visible after rounding.
        return std::clamp(static_cast<std::int32_t>(std::lround(length * scale)), 1, room);
    };
    const std::int32_t width = side(pictureWidth, area.width);
    const std::int32_t height = side(pictureHeight, area.height);
    // Integer halving leaves any odd spare pixel on the right or bottom. For example, 51 = (640 -
    // 538) / 2 and 65 = 55 + (425 - 404) / 2.
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace lens
