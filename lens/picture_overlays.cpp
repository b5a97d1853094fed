#include "lens/picture_overlays.h"

#include <algorithm>

#include "series/growth_decor.h"

namespace lens {
namespace {

constexpr std::int32_t kPadding = series::kLabelPadding;

// A swatch is as wide as the line is high, with the padding after it.
std::int32_t swatchWidth(const ReadoutLine& line, std::int32_t lineHeight) {
    return line.swatch ? lineHeight + kPadding : 0;
}

}  // namespace

platform::Rect readoutBox(platform::Rect shown, const std::vector<std::int32_t>& lineWidths,
                          std::int32_t lineHeight, bool atLeft) {
    if (lineWidths.empty()) {
        return {};
    }
    const std::int32_t width =
        *std::max_element(lineWidths.begin(), lineWidths.end()) + 2 * kPadding;
    const std::int32_t x = atLeft ? shown.x + kPadding : shown.x + shown.width - kPadding - width;
    return {x, shown.y + kPadding, width,
            static_cast<std::int32_t>(lineWidths.size()) * lineHeight + 2 * kPadding};
}

void PictureOverlays::draw(platform::Canvas& canvas, platform::Rect shown,
                           const OverlayContent& content, const OverlayFont& font) {
    const std::int32_t labelWidth = content.label.empty() ? 0 : font.pen.measure(content.label);
    const series::DecorPlaces places =
        series::placeDecor(shown, labelWidth, font.lineHeight, content.progress);
    if (labelWidth > 0) {
        cover(canvas, places.label, platform::kWhite);
        font.pen.draw(canvas, places.label.x + kPadding, places.label.y + kPadding, content.label,
                      platform::kBlack);
    }
    if (content.progress) {
        cover(canvas, places.barFilled, series::kProgressColour);
        cover(canvas, places.barTrack, series::kProgressTrackColour);
    }
    drawReadout(canvas, shown, content, font);
}

void PictureOverlays::drawReadout(platform::Canvas& canvas, platform::Rect shown,
                                  const OverlayContent& content, const OverlayFont& font) {
    const std::vector<ReadoutLine>& lines = content.readout;
    std::vector<std::int32_t> widths;
    for (const ReadoutLine& line : lines) {
        widths.push_back(swatchWidth(line, font.lineHeight) + font.pen.measure(line.text));
    }
    const platform::Rect box = readoutBox(shown, widths, font.lineHeight, content.readoutAtLeft);
    if (box.width == 0) {
        return;
    }
    cover(canvas, box, platform::kWhite);
    std::int32_t y = box.y + kPadding;
    for (const ReadoutLine& line : lines) {
        const std::int32_t x = box.x + kPadding;
        if (line.swatch) {
            // A dark edge shows a white or a very light class on the white box.
            canvas.fill({x, y + 1, font.lineHeight, font.lineHeight - 2}, platform::kBlack);
            canvas.fill({x + 1, y + 2, font.lineHeight - 2, font.lineHeight - 4}, *line.swatch);
        }
        font.pen.draw(canvas, x + swatchWidth(line, font.lineHeight), y, line.text,
                      platform::kBlack);
        y += font.lineHeight;
    }
}

void PictureOverlays::cover(platform::Canvas& canvas, platform::Rect area,
                            platform::Colour colour) {
    const platform::Rect inside =
        platform::intersection(area, {0, 0, canvas.width(), canvas.height()});
    Covered covered{inside, {}};
    covered.pixels.reserve(static_cast<std::size_t>(inside.width) * inside.height);
    for (std::int32_t y = inside.y; y < inside.y + inside.height; ++y) {
        for (std::int32_t x = inside.x; x < inside.x + inside.width; ++x) {
            covered.pixels.push_back(canvas.at(x, y));
        }
    }
    saved_.push_back(std::move(covered));
    canvas.fill(area, colour);
}

void PictureOverlays::erase(platform::Canvas& canvas) {
    for (auto covered = saved_.rbegin(); covered != saved_.rend(); ++covered) {
        const platform::Rect& area = covered->area;
        std::size_t next = 0;
        for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
            for (std::int32_t x = area.x; x < area.x + area.width; ++x) {
                canvas.fill({x, y, 1, 1}, covered->pixels[next++]);
            }
        }
    }
    saved_.clear();
}

}  // namespace lens
