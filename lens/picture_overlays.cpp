/*
 * Draws the label, progress bar, legend and pixel readout over the picture at places chosen by the
 * series decor and legend code. Before any overlay pixel is painted, keep copies the canvas pixels
 * underneath into saved_. erase writes them back in reverse order and empties the list, so draw
 * and erase must alternate. forget drops the copies when the picture has been redrawn over them.
 */
#include "lens/picture_overlays.h"

#include <algorithm>

#include "series/growth_decor.h"

namespace lens {
namespace {

// The same padding the series label uses, so the readout box sits at the same spacing as the label
// and legend.
constexpr std::int32_t kPadding = series::kLabelPadding;

// Lines without a swatch start their text at the padding; lines with one are shifted by the
// swatch's advance.
std::int32_t swatchWidth(const ReadoutLine& line, std::int32_t lineHeight) {
    return line.swatch ? series::swatchAdvance(lineHeight) : 0;
}

}  // namespace

platform::Rect readoutBox(platform::Rect shown, const std::vector<std::int32_t>& lineWidths,
                          std::int32_t lineHeight, bool atLeft) {
    // drawReadout relies on this zero-width rectangle to skip drawing when there are no lines.
    if (lineWidths.empty()) {
        return {};
    }
    // For example, line widths {150, 60} with padding 4 make a box 158 wide and 2 * 16 + 8 = 40
    // high for 16-pixel lines.
    const std::int32_t width =
        *std::max_element(lineWidths.begin(), lineWidths.end()) + 2 * kPadding;
    // Right-aligned, the box's right edge sits kPadding inside the right edge of shown.
    const std::int32_t x = atLeft ? shown.x + kPadding : shown.x + shown.width - kPadding - width;
    return {x, shown.y + kPadding, width,
            static_cast<std::int32_t>(lineWidths.size()) * lineHeight + 2 * kPadding};
}

void PictureOverlays::draw(platform::Canvas& canvas, platform::Rect shown,
                           const OverlayContent& content, const OverlayFont& font) {
    // An empty label is not measured; the width of 0 is also passed to placeDecor.
    const std::int32_t labelWidth = content.label.empty() ? 0 : font.pen.measure(content.label);
    const series::DecorPlaces places =
        series::placeDecor(shown, labelWidth, font.lineHeight, content.progress);
    if (labelWidth > 0) {
        cover(canvas, places.label, platform::kWhite);
        font.pen.draw(canvas, places.label.x + kPadding, places.label.y + kPadding, content.label,
                      platform::kBlack);
    }
    // The filled part is saved and painted before the track, and erase restores them in the
    // opposite order.
    if (content.progress) {
        cover(canvas, places.barFilled, series::kProgressColour);
        cover(canvas, places.barTrack, series::kProgressTrackColour);
    }
    if (!content.legend.empty()) {
        // legendRoom is derived from the label and bar places, which keeps the legend beside the
        // label and above the bar. The legend is only saved with keep here because drawLegend
        // paints its own box.
        const series::LegendLayout legend = series::layOutLegend(
            content.legend, series::legendRoom(shown, places), font.lineHeight, font.pen.measure);
        keep(canvas, legend.box);
        series::drawLegend(canvas, legend, font.pen);
    }
    // The readout is drawn last so it lies over the legend where they meet. Its saved copy then
    // holds legend pixels, which erase undoes first.
    drawReadout(canvas, shown, content, font);
}

void PictureOverlays::drawReadout(platform::Canvas& canvas, platform::Rect shown,
                                  const OverlayContent& content, const OverlayFont& font) {
    const std::vector<ReadoutLine>& lines = content.readout;
    std::vector<std::int32_t> widths;
    // Each width includes the swatch advance so readoutBox sizes the box for both swatch and text.
    for (const ReadoutLine& line : lines) {
        widths.push_back(swatchWidth(line, font.lineHeight) + font.pen.measure(line.text));
    }
    const platform::Rect box = readoutBox(shown, widths, font.lineHeight, content.readoutAtLeft);
    if (box.width == 0) {
        return;
    }
    cover(canvas, box, platform::kWhite);
    // Lines are stacked lineHeight apart, starting kPadding below the box's top.
    std::int32_t y = box.y + kPadding;
    for (const ReadoutLine& line : lines) {
        const std::int32_t x = box.x + kPadding;
        if (line.swatch) {
            series::drawSwatch(canvas, x, y, font.lineHeight, *line.swatch);
        }
        font.pen.draw(canvas, x + swatchWidth(line, font.lineHeight), y, line.text,
                      platform::kBlack);
        y += font.lineHeight;
    }
}

void PictureOverlays::cover(platform::Canvas& canvas, platform::Rect area,
                            platform::Colour colour) {
    // Saving first means erase restores what was there before this fill.
    keep(canvas, area);
    canvas.fill(area, colour);
}

void PictureOverlays::keep(platform::Canvas& canvas, platform::Rect area) {
    // Clipping to the canvas means parts of overlays that reach past its edge are neither read nor
    // restored.
    const platform::Rect inside =
        platform::intersection(area, {0, 0, canvas.width(), canvas.height()});
    // Pixels are stored row by row, in the same order erase reads them back.
    Covered covered{inside, {}};
    covered.pixels.reserve(static_cast<std::size_t>(inside.width) * inside.height);
    for (std::int32_t y = inside.y; y < inside.y + inside.height; ++y) {
        for (std::int32_t x = inside.x; x < inside.x + inside.width; ++x) {
            covered.pixels.push_back(canvas.at(x, y));
        }
    }
    saved_.push_back(std::move(covered));
}

void PictureOverlays::erase(platform::Canvas& canvas) {
    // Restoring newest first matters where saved areas overlap: a later copy holds an earlier
    // overlay's pixels, and the earliest copy, restored last, puts back the picture itself.
    for (auto covered = saved_.rbegin(); covered != saved_.rend(); ++covered) {
        const platform::Rect& area = covered->area;
        std::size_t next = 0;
        for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
            for (std::int32_t x = area.x; x < area.x + area.width; ++x) {
                // next walks the saved pixels in the same row-major order keep stored them.
                canvas.fill({x, y, 1, 1}, covered->pixels[next++]);
            }
        }
    }
    // Emptying the list makes a second erase put nothing back.
    saved_.clear();
}

}  // namespace lens
