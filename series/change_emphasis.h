// Keeping changes visible where a picture is shrunk. Area averaging fades a change of a few
// pixels into the unchanged pixels around it (45 changed map pixels become a few faint greys),
// which hides what the programs exist to show; so a shrunk picture's pixel that covers changed
// picture pixels shows the darkest of them instead of the average: for the grey picture of the
// order the latest step under it, for a growing map a switched pixel's new colour.
#pragma once

#include <cstdint>
#include <span>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"
#include "series/change_mask.h"

namespace series {

// Where `picture`, drawn into `target` of `canvas`, is shrunk on either axis: paints every
// canvas pixel within `area` whose part of the picture holds a pixel marked in `changes` with
// the darkest of the marked pixels there (by luminance; the first in row order among equals).
// Canvas pixels over no marked pixel keep what the averaging gave them. Costs the picture area
// under `area` (of the mask), plus a pixel write for each canvas pixel over a change.
void keepChangesVisible(platform::Canvas& canvas, platform::Rect area,
                        const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                        platform::Rect target);

// keepChangesVisible over the canvas pixels that show one of `pixels` of `picture` (indices
// column + width * rowFromTop) at `target`, each canvas pixel once however many of them it
// shows: after Canvas::drawStretchedPixels of the same pixels. Costs the picture area under
// those canvas pixels.
void keepChangesVisibleOver(platform::Canvas& canvas, std::span<const std::int32_t> pixels,
                            const platform::PixelBuffer& picture,
                            std::span<const std::uint8_t> changes, platform::Rect target);

// The canvas pixels that picture pixel `pixel` (column + width * rowFromTop) covers when
// `picture` is drawn into `target`: for redrawing around the pixels that changed.
platform::Rect canvasPixelsOver(std::int32_t pixel, const platform::PixelBuffer& picture,
                                platform::Rect target);

}  // namespace series
