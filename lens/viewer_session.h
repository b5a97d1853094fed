// The window phase of lens on the real window system: opens the viewer window, the commentary
// font and the commentary, then runs the viewer loop until the user closes the window.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/result.h"
#include "series/series_data.h"

namespace lens {

// The viewer window's client area: 640 x 480 pixels with its top-left corner at (5, 5).
inline constexpr platform::Rect kWindowClientArea{5, 5, 640, 480};

// The commentary font: the face name the commentary files were written for, and its line
// height in pixels; fontconfig maps the face to a metric-compatible one where it is missing.
inline constexpr const char* kCommentaryFace = "Times New Roman";
inline constexpr std::int32_t kCommentaryLineHeight = 23;

// The line height of the years, the step and the readout over the picture.
inline constexpr std::int32_t kOverlayLineHeight = 17;

// Shows the series in a window, from its first pair, until Escape, q or the close box; views
// are saved in the current folder. Fails with
// the reason when the first pair cannot be shown, the window or the font cannot be opened, or a
// key command cannot read its files again (after an error box in the window saying why).
platform::Status showInWindow(series::SeriesData& data);

}  // namespace lens
