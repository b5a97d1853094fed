#include "lens/picture_layout.h"

namespace lens {
namespace {

constexpr std::int32_t kWidthMargin = 8;
constexpr std::int32_t kHeightMargin = 20;
constexpr std::int32_t kBandRoom = 50;
constexpr double kScale = 0.95;
constexpr double kLeftOffset = 0.025;

std::int32_t scaled(std::int64_t length, double factor) {
    return static_cast<std::int32_t>(static_cast<double>(length) * factor);
}

}  // namespace

platform::Rect picturePlacement(platform::Size outer, std::int32_t pictureWidth,
                                std::int32_t pictureHeight, bool commentaryShown) {
    std::int64_t roomWidth = outer.width - kWidthMargin;
    std::int64_t roomHeight = outer.height - kHeightMargin - (commentaryShown ? kBandRoom : 0);
    if (roomWidth <= 0 || roomHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {};
    }
    platform::Rect placement;
    if (roomWidth * pictureHeight > pictureWidth * roomHeight) {
        roomWidth = pictureWidth * roomHeight / pictureHeight;
        placement.x = static_cast<std::int32_t>((outer.width - roomWidth) / 2);
        placement.y = commentaryShown ? 60 : 10;
    } else {
        roomHeight = roomWidth * pictureHeight / pictureWidth;
        placement.x = scaled(roomWidth, kLeftOffset);
        placement.y =
            static_cast<std::int32_t>((outer.height - roomHeight) / 2) + (commentaryShown ? 25 : 0);
    }
    placement.width = scaled(roomWidth, kScale);
    placement.height = scaled(roomHeight, kScale);
    return placement;
}

}  // namespace lens
