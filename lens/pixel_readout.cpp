#include "lens/pixel_readout.h"

#include <algorithm>
#include <cstdio>

namespace lens {
namespace {

std::string hexColour(platform::Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

ReadoutLine classLine(std::string_view map, platform::Colour colour, const ClassNames& names) {
    std::string text = std::string(map) + ": ";
    if (names) {
        if (const std::optional<std::string> name = names(colour)) {
            text += *name + " ";
        }
    }
    return {text + hexColour(colour), colour};
}

bool contains(platform::Rect area, std::int32_t x, std::int32_t y) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

}  // namespace

std::optional<MapPixel> mapPixelAt(platform::Rect target, platform::Rect shown, PictureSize picture,
                                   std::int32_t x, std::int32_t y) {
    if (!contains(platform::intersection(target, shown), x, y)) {
        return std::nullopt;
    }
    // The window pixel's centre decides, as it does for a sharp picture's blocks.
    const auto along = [](std::int32_t point, std::int32_t start, std::int32_t span,
                          std::int32_t length) {
        const std::int64_t at = (2 * std::int64_t{point - start} + 1) * length / (2 * span);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, length - 1));
    };
    return MapPixel{along(x, target.x, target.width, picture.width),
                    along(y, target.y, target.height, picture.height)};
}

std::vector<ReadoutLine> readoutLines(MapPixel pixel, const SequenceViewer::PixelFacts& facts,
                                      std::string_view earlierMap, std::string_view laterMap,
                                      const ClassNames& names) {
    std::vector<ReadoutLine> lines;
    lines.push_back(
        {"column " + std::to_string(pixel.column) + ", row " + std::to_string(pixel.row),
         std::nullopt});
    lines.push_back(classLine(earlierMap, facts.earlier, names));
    lines.push_back(classLine(laterMap, facts.later, names));
    if (facts.orderValue) {
        lines.push_back({"order value " + std::to_string(*facts.orderValue) + ": changes at step " +
                             std::to_string(*facts.orderValue + 1),
                         std::nullopt});
    } else {
        lines.push_back({"unchanged", std::nullopt});
    }
    return lines;
}

}  // namespace lens
