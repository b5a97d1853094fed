// Keeping changes visible where a picture is shrunk. Area averaging fades a change of a few
// pixels into the unchanged pixels around it (45 changed map pixels become a few faint greys),
// which hides what the programs exist to show; so a shrunk picture's pixel that covers changed
// picture pixels shows the darkest of them instead of the average: for the grey picture of the
// order the latest step under it, for a growing map a switched pixel's new colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"

namespace series {

// One byte a picture pixel, column + width * rowFromTop: nonzero where the pixel shows a
// change.
using ChangeMask = std::vector<std::uint8_t>;

// Where `picture`, drawn into `target` of `canvas`, is shrunk on either axis: paints every
// canvas pixel within `area` whose part of the picture holds a pixel marked in `changes` with
// the darkest of the marked pixels there (by luminance; the first in row order among equals).
// Canvas pixels over no marked pixel keep what the averaging gave them. Costs the picture area
// under `area` (of the mask), plus a pixel write for each canvas pixel over a change.
void keepChangesVisible(platform::Canvas& canvas, platform::Rect area,
                        const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                        platform::Rect target);

// The canvas pixels that picture pixel `pixel` (column + width * rowFromTop) covers when
// `picture` is drawn into `target`: for redrawing around the pixels that changed.
platform::Rect canvasPixelsOver(std::int32_t pixel, const platform::PixelBuffer& picture,
                                platform::Rect target);

}  // namespace series
