// Where the picture of a pair goes in the viewer window: as large as the window allows with its
// aspect ratio kept, centred below the commentary band when the band is shown.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/window.h"

namespace lens {

// The band of the commentary across the top of the window.
inline constexpr std::int32_t kBandHeight = 55;

// The part of a client area of size `client` the picture may use: all of it, or what lies
// below the band when the band is shown.
platform::Rect pictureArea(platform::Size client, bool commentaryShown);

// The picture's place in client coordinates for a client area of size `client` (the frame the
// window manager draws around it plays no part). The picture keeps 95 % of the largest size
// that fits the picture area with its aspect ratio, computed in floating point, and is centred
// in that area; each side is at least one pixel, so that a map of one row or one column still
// shows. A client area without room for a picture gives an empty rectangle.
platform::Rect picturePlacement(platform::Size client, std::int32_t pictureWidth,
                                std::int32_t pictureHeight, bool commentaryShown);

}  // namespace lens
