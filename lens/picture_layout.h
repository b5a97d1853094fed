// Where the picture of a pair goes in the viewer window: as large as the window allows with its
// aspect ratio kept, below the commentary band when the band is shown.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/window.h"

namespace lens {

// The band of the commentary across the top of the window.
inline constexpr std::int32_t kBandHeight = 55;

// The picture's place in client coordinates for a window whose outer size (frame and caption
// included) is `outer`. From the room left after margins of 8 x 20 pixels (and 50 more rows
// for the band), the picture keeps 95 %: in a room relatively wider than the picture it starts
// 60 rows down (10 without the band), horizontally centred on its unscaled width; otherwise it
// starts at 2.5 % of the room's width and vertically centred on its unscaled height (25 rows
// lower with the band). A window too small for any picture gives an empty rectangle.
platform::Rect picturePlacement(platform::Size outer, std::int32_t pictureWidth,
                                std::int32_t pictureHeight, bool commentaryShown);

}  // namespace lens
