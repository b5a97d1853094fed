/*
 * Lays out and draws a legend of class colours inside a picture. legendLines turns the drawing's
 * classes into lines with a swatch colour. legendRoom finds the free rectangle between the label,
 * the bar track and the picture's edges. layOutLegend fits the lines into as many rows as the
 * height allows and as many columns as the width allows. When they do not all fit, the last shown
 * line becomes "+N more", and the box is set in the room's bottom-right corner. drawLegend paints
 * that box white, then each line with its swatch.
 */
#include "series/legend_panel.h"

#include <algorithm>

namespace series {
namespace {

constexpr std::int32_t kPadding = kLabelPadding;
constexpr std::int32_t kColumnGap = 2 * kPadding;

std::int32_t lineWidth(const LegendLine& line, std::int32_t lineHeight,
                       const TextMeasure& measure) {
    // A line with a swatch needs swatchAdvance(lineHeight) before its text. A "+N more" line needs
    // only its text, which is the width drawLegend draws it at.
    return (line.swatch ? swatchAdvance(lineHeight) : 0) + measure(line.text);
}

// For example, 12 hidden lines give "+12 more", with no swatch.
LegendLine moreLine(std::size_t hidden) {
    std::string text = std::to_string(hidden);
    text.insert(0, 1, '+');
    return {text + " more", std::nullopt};
}

// The lines shown, column after column of `rows` lines, and how wide the columns are together.
struct Columns {
    std::vector<LegendLine> lines;
    std::vector<std::int32_t> widths;
    std::size_t hidden = 0;  // the lines the last one, "+N more", stands for
    // The column widths plus one gap between each pair of neighbours. Widths 40 and 50 give 90 +
    // kColumnGap, and no columns give 0.
    std::int32_t total() const {
        std::int32_t sum = 0;
        for (std::int32_t width : widths) {
            sum += width;
        }
        return widths.empty() ? 0 : sum + kColumnGap * static_cast<std::int32_t>(widths.size() - 1);
    }
};

// Measures the columns of `lines`, `rows` lines each, stopping after the first that makes them
// wider than `width`: a legend of thousands of classes measures only about what can show.
Columns columnsOf(std::vector<LegendLine> lines, std::size_t rows, std::int32_t width,
                  std::int32_t lineHeight, const TextMeasure& measure) {
    Columns columns;
    // The width test comes before each column, so the column that first passes `width` is still
    // measured. fittingColumns reads that overflow as proof that not everything fits.
    for (std::size_t first = 0; first < lines.size() && columns.total() <= width; first += rows) {
        std::int32_t widest = 0;
        for (std::size_t i = first; i < std::min(first + rows, lines.size()); ++i) {
            widest = std::max(widest, lineWidth(lines[i], lineHeight, measure));
        }
        columns.widths.push_back(widest);
    }
    columns.lines = std::move(lines);
    return columns;
}

// The columns that fit `width`: all of them, or as many as fit with "+N more" in the last
// place of the last one; none when not even that fits.
Columns fittingColumns(const std::vector<LegendLine>& lines, std::size_t rows, std::int32_t width,
                       std::int32_t lineHeight, const TextMeasure& measure) {
    Columns all = columnsOf(lines, rows, width, lineHeight, measure);
    if (all.total() <= width) {
        return all;
    }
    // Tries one column fewer than were measured, then fewer still, down to one. The last place of
    // the last column goes to "+N more". With 5 rows and 2 columns, 9 lines are kept plus the more
    // line.
    for (std::size_t columnCount = all.widths.size() - 1; columnCount > 0; --columnCount) {
        const std::size_t shown = columnCount * rows - 1;
        // shown is always below lines.size(), because columnCount is at least one column under
        // what all the lines fill.
        std::vector<LegendLine> kept(lines.begin(), lines.begin() + static_cast<long>(shown));
        kept.push_back(moreLine(lines.size() - shown));
        Columns fewer = columnsOf(std::move(kept), rows, width, lineHeight, measure);
        // The more line takes the place of the last line that would have shown, so that line is
        // counted among the hidden.
        fewer.hidden = lines.size() - shown;
        if (fewer.total() <= width) {
            return fewer;
        }
    }
    // An empty Columns makes layOutLegend return an empty layout, which drawLegend skips.
    return {};
}

}  // namespace

// A class without a name is listed by its value. The swatch takes the entry's colour channel by
// channel.
std::vector<LegendLine> legendLines(const common::ClassDrawing& drawing) {
    std::vector<LegendLine> lines;
    for (const common::LegendEntry& entry : drawing.classes) {
        lines.push_back(
            {entry.name.empty() ? std::to_string(entry.value) : entry.name,
             platform::Colour{entry.colour.red, entry.colour.green, entry.colour.blue}});
    }
    return lines;
}

platform::Rect legendRoom(platform::Rect picture, const DecorPlaces& decor,
                          std::int32_t keptAtTop) {
    // The legend starts right of the label when there is one, or else at the picture's left edge;
    // both have padding added.
    const std::int32_t left =
        decor.label.width > 0 ? decor.label.x + decor.label.width + kPadding : picture.x + kPadding;
    const bool hasBar = decor.barTrack.height > 0;
    // With a bar track the room ends above it, and without one at the picture's bottom. keptAtTop
    // holds space at the top free.
    const std::int32_t bottom = (hasBar ? decor.barTrack.y : picture.y + picture.height) - kPadding;
    const std::int32_t top = picture.y + keptAtTop + kPadding;
    const std::int32_t right = picture.x + picture.width - kPadding;
    // Clamping to zero gives a crowded picture an empty room. layOutLegend then finds no row fits
    // and returns no legend.
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

LegendLayout layOutLegend(const std::vector<LegendLine>& lines, platform::Rect room,
                          std::int32_t lineHeight, const TextMeasure& measure) {
    const std::int32_t rowsFit = lineHeight > 0 ? (room.height - 2 * kPadding) / lineHeight : 0;
    if (lines.empty() || rowsFit < 1) {
        return {};
    }
    // With fewer lines than rows, there is a single column of exactly those lines.
    const std::size_t rows = std::min(lines.size(), static_cast<std::size_t>(rowsFit));
    const Columns columns =
        fittingColumns(lines, rows, room.width - 2 * kPadding, lineHeight, measure);
    if (columns.lines.empty()) {
        return {};
    }
    LegendLayout layout;
    layout.lineHeight = lineHeight;
    const std::size_t shownRows = std::min(rows, columns.lines.size());
    const std::int32_t width = columns.total() + 2 * kPadding;
    const std::int32_t height = static_cast<std::int32_t>(shownRows) * lineHeight + 2 * kPadding;
    // The box sits against the room's bottom-right corner, so its size decides where its top-left
    // lands.
    layout.box = {room.x + room.width - width, room.y + room.height - height, width, height};
    std::int32_t x = layout.box.x + kPadding;
    for (std::size_t i = 0; i < columns.lines.size(); ++i) {
        // Lines run down a column, then on to the next. At each column's first line, x moves by
        // the previous column's width plus the gap.
        const std::size_t column = i / rows;
        if (i > 0 && i % rows == 0) {
            x += columns.widths[column - 1] + kColumnGap;
        }
        const auto row = static_cast<std::int32_t>(i % rows);
        layout.lines.push_back({columns.lines[i], x, layout.box.y + kPadding + row * lineHeight});
    }
    layout.hidden = columns.hidden;
    return layout;
}

void drawSwatch(platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t lineHeight,
                platform::Colour colour) {
    // A black rectangle one pixel inside the line's top and bottom, then the colour one pixel
    // inside that, gives a one-pixel border. With lineHeight 12, the black part is 12 x 10 and the
    // colour 10 x 8.
    canvas.fill({x, y + 1, lineHeight, lineHeight - 2}, platform::kBlack);
    canvas.fill({x + 1, y + 2, lineHeight - 2, lineHeight - 4}, colour);
}

void drawLegend(platform::Canvas& canvas, const LegendLayout& layout, const TextPen& pen) {
    // An empty layout has a zero-width box, and nothing is drawn for it.
    if (layout.box.width == 0) {
        return;
    }
    canvas.fill(layout.box, platform::kWhite);
    for (const PlacedLegendLine& placed : layout.lines) {
        std::int32_t x = placed.x;
        if (placed.line.swatch) {
            drawSwatch(canvas, x, placed.y, layout.lineHeight, *placed.line.swatch);
            // The text starts after the same advance lineWidth measured, so drawn lines fit their
            // column widths.
            x += swatchAdvance(layout.lineHeight);
        }
        pen.draw(canvas, x, placed.y, placed.line.text, platform::kBlack);
    }
}

}  // namespace series
