/*
 * Builds the text lines shown for the map pixel under the pointer. mapPixelAt turns a window point
 * into a map column and row. classNamesOf turns a class drawing into a lookup from drawn colour to
 * legend colour and words. readoutLines then gives the position line, one line per map naming its
 * class, and whether and when the pixel changes.
 */
#include "lens/pixel_readout.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace lens {
namespace {

std::string hexColour(platform::Colour colour) {
    char text[8];
    // Eight bytes hold '#', six hex digits and the terminating NUL.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

ReadoutLine classLine(std::string_view map, platform::Colour colour, const ClassNames& names) {
    const std::string text = std::string(map) + ": ";
    // names is empty when the drawing has no colours; the line then shows the hex colour, with the
    // colour itself as swatch.
    if (names) {
        if (std::optional<ShownClass> shown = names(colour)) {
            return {text + shown->words, shown->drawn};
        }
    }
    return {text + hexColour(colour), colour};
}

platform::Colour canvasColour(common::ColorPixel colour) {
    return {colour.red, colour.green, colour.blue};
}

std::uint32_t keyOf(platform::Colour colour) {
    // Packs the three channels into one 24-bit key for the hash map.
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

bool contains(platform::Rect area, std::int32_t x, std::int32_t y) {
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

}  // namespace

ClassNames classNamesOf(const common::ClassDrawing& drawing) {
    if (drawing.colours.empty()) {
        return {};
    }
    std::unordered_map<std::uint32_t, ShownClass> shown;
    for (const common::LegendEntry& entry : drawing.classes) {
        const std::string value = std::to_string(entry.value);
        // The key is the canvas colour in which classColourOfValue draws this class value. If two
        // entries share a value, the later one wins. Words read like "Forest (7)", or "class 7"
        // when unnamed.
        shown[keyOf(canvasColour(common::classColourOfValue(entry.value)))] = {
            canvasColour(entry.colour),
            entry.name.empty() ? "class " + value : entry.name + " (" + value + ")"};
    }
    const common::ClassColours& colours = drawing.colours;
    return [shown = std::move(shown), colours](platform::Colour colour) {
        const auto found = shown.find(keyOf(colour));
        if (found != shown.end()) {
            return found->second;
        }
        // A colour that matches no class shows as "no data", with whatever colour drawn gives for
        // it. Its channels are passed in blue, green, red order.
        const common::ColorPixel drawn = colours.drawn({colour.blue, colour.green, colour.red});
        return ShownClass{canvasColour(drawn), "no data"};
    };
}

std::optional<MapPixel> mapPixelAt(platform::Rect target, platform::Rect shown, PictureSize picture,
                                   std::int32_t x, std::int32_t y) {
    // Points outside the visible part of the picture give no map pixel.
    if (!contains(platform::intersection(target, shown), x, y)) {
        return std::nullopt;
    }
    // The window pixel's centre decides, as it does for a sharp picture's blocks.
    const auto along = [](std::int32_t point, std::int32_t start, std::int32_t span,
                          std::int32_t length) {
        // The pixel centre 2p + 1 over 2 * span avoids floating point, and int64 keeps the product
        // from overflowing. For example, with span 488 and length 400, offset 1 gives 1200 / 976 =
        // 1.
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
    // An order value of n is reported as changing at step n + 1, so 0 reads "changes at step 1".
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
