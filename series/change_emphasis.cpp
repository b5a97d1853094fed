#include "series/change_emphasis.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace series {
namespace {

// The picture pixels [first, end) under the canvas pixels [from, to) of an axis on which
// `length` picture pixels are drawn over `span` canvas pixels starting at `start`.
struct Range {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

Range pictureRange(std::int64_t from, std::int64_t to, std::int64_t start, std::int64_t span,
                   std::int64_t length) {
    const std::int64_t first = (from - start) * length / span;
    const std::int64_t end = ((to - start) * length + span - 1) / span;
    return {std::clamp<std::int64_t>(first, 0, length), std::clamp<std::int64_t>(end, 0, length)};
}

std::int32_t luminance(const std::uint8_t* bgr) {
    return 114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2];
}

// Only a picture shrunk on either axis into a target of its own has changes to keep, and only
// with a mark for each of its pixels.
bool keepsChanges(const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                  platform::Rect target) {
    const bool shrunk = target.width < picture.width || target.height < picture.height;
    return shrunk && target.width > 0 && target.height > 0 &&
           changes.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

// Paints canvas pixel (x, y), over the picture's `rows` and `columns`, with the darkest marked
// pixel there; leaves it when none is marked.
void paintDarkestChange(platform::Canvas& canvas, std::int32_t x, std::int32_t y,
                        const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                        Range rows, Range columns) {
    const auto width = static_cast<std::size_t>(picture.width);
    const std::uint8_t* darkest = nullptr;
    for (std::int64_t row = rows.first; row < rows.end; ++row) {
        for (std::int64_t column = columns.first; column < columns.end; ++column) {
            const std::size_t pixel = static_cast<std::size_t>(row) * width + column;
            if (changes[pixel] == 0) {
                continue;
            }
            const std::uint8_t* bgr = &picture.bytes[pixel * 4];
            if (darkest == nullptr || luminance(bgr) < luminance(darkest)) {
                darkest = bgr;
            }
        }
    }
    if (darkest != nullptr) {
        canvas.fill({x, y, 1, 1}, {darkest[2], darkest[1], darkest[0]});
    }
}

}  // namespace

void keepChangesVisible(platform::Canvas& canvas, platform::Rect area,
                        const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                        platform::Rect target) {
    if (!keepsChanges(picture, changes, target)) {
        return;
    }
    const platform::Rect shown = platform::intersection(platform::intersection(area, target),
                                                        {0, 0, canvas.width(), canvas.height()});
    for (std::int32_t y = shown.y; y < shown.y + shown.height; ++y) {
        const Range rows = pictureRange(y, y + 1, target.y, target.height, picture.height);
        for (std::int32_t x = shown.x; x < shown.x + shown.width; ++x) {
            const Range columns = pictureRange(x, x + 1, target.x, target.width, picture.width);
            paintDarkestChange(canvas, x, y, picture, changes, rows, columns);
        }
    }
}

void keepChangesVisibleOver(platform::Canvas& canvas, std::span<const std::int32_t> pixels,
                            const platform::PixelBuffer& picture,
                            std::span<const std::uint8_t> changes, platform::Rect target) {
    if (!keepsChanges(picture, changes, target)) {
        return;
    }
    const platform::Rect shown =
        platform::intersection(target, {0, 0, canvas.width(), canvas.height()});
    if (shown.width <= 0 || shown.height <= 0) {
        return;
    }
    const auto shownWidth = static_cast<std::size_t>(shown.width);
    std::vector<bool> marked(shownWidth * static_cast<std::size_t>(shown.height), false);
    std::vector<std::pair<std::int32_t, std::int32_t>> under;  // canvas x and y
    for (const std::int32_t pixel : pixels) {
        const platform::Rect over =
            platform::intersection(canvasPixelsOver(pixel, picture, target), shown);
        for (std::int32_t y = over.y; y < over.y + over.height; ++y) {
            for (std::int32_t x = over.x; x < over.x + over.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y - shown.y) * shownWidth +
                                       static_cast<std::size_t>(x - shown.x);
                if (!marked[at]) {
                    marked[at] = true;
                    under.emplace_back(x, y);
                }
            }
        }
    }
    for (const auto& [x, y] : under) {
        paintDarkestChange(canvas, x, y, picture, changes,
                           pictureRange(y, y + 1, target.y, target.height, picture.height),
                           pictureRange(x, x + 1, target.x, target.width, picture.width));
    }
}

platform::Rect canvasPixelsOver(std::int32_t pixel, const platform::PixelBuffer& picture,
                                platform::Rect target) {
    if (picture.width <= 0 || picture.height <= 0) {
        return {};
    }
    const std::int64_t column = pixel % picture.width;
    const std::int64_t row = pixel / picture.width;
    // The inverse of pictureRange: picture pixel c spans [c * span / length, (c + 1) * span /
    // length) of the canvas axis, whose pixels it touches from the first to the last.
    const auto over = [](std::int64_t at, std::int64_t start, std::int64_t span,
                         std::int64_t length) {
        const std::int64_t first = at * span / length;
        const std::int64_t end = std::max(first + 1, ((at + 1) * span + length - 1) / length);
        return std::pair{static_cast<std::int32_t>(start + first),
                         static_cast<std::int32_t>(end - first)};
    };
    const auto [x, width] = over(column, target.x, target.width, picture.width);
    const auto [y, height] = over(row, target.y, target.height, picture.height);
    return {x, y, width, height};
}

}  // namespace series
