/*
 * Builds a pair's label text and places the label box and the progress bar's two parts over a
 * picture rectangle; the bar is placed first, since the label sits above it.
 */
#include "series/growth_decor.h"

#include <algorithm>
#include <cmath>

namespace series {

std::string pairLabel(std::string_view earlierMap, std::string_view laterMap) {
    return std::string(earlierMap) + " \u2192 " + std::string(laterMap);
}

DecorPlaces placeDecor(platform::Rect picture, std::int32_t textWidth, std::int32_t lineHeight,
                       std::optional<double> progress, std::int32_t barSteps) {
    DecorPlaces places;
    const std::int32_t bottom = picture.y + picture.height;
    std::int32_t barHeight = 0;
    if (progress) {
        // Never thicker than the picture: a map one row high keeps its bar on that row.
        barHeight = std::min(std::max(2, picture.height / 150), picture.height);
        double reached = std::clamp(*progress, 0.0, 1.0);
        if (barSteps > 0) {
            // Snaps down to whole steps, and the tiny nudge keeps a product that should be whole
            // from flooring one step low; with 10 steps, 0.39 gives 0.3, 90 of 300 pixels.
            reached = std::floor(reached * barSteps + 1e-9) / barSteps;
        }
        const auto filled = static_cast<std::int32_t>(std::lround(reached * picture.width));
        places.barFilled = {picture.x, bottom - barHeight, filled, barHeight};
        places.barTrack = {picture.x + filled, bottom - barHeight, picture.width - filled,
                           barHeight};
    }
    if (textWidth > 0) {
        const std::int32_t height = lineHeight + 2 * kLabelPadding;
        // Example: a picture ending at row 160, a 2-row bar and a 22-row line give a box 30 high
        // at 160 - 2 - 4 - 30 = 124.
        places.label = {picture.x + kLabelPadding, bottom - barHeight - kLabelPadding - height,
                        textWidth + 2 * kLabelPadding, height};
    }
    return places;
}

}  // namespace series
