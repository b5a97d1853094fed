#include "series/change_emphasis.h"

#include <algorithm>
#include <cstddef>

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

platform::Rect intersection(platform::Rect a, platform::Rect b) {
    const std::int32_t left = std::max(a.x, b.x);
    const std::int32_t top = std::max(a.y, b.y);
    const std::int32_t right = std::min(a.x + a.width, b.x + b.width);
    const std::int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

void keepChangesVisible(platform::Canvas& canvas, platform::Rect area,
                        const platform::PixelBuffer& picture, std::span<const std::uint8_t> changes,
                        platform::Rect target) {
    const bool shrunk = target.width < picture.width || target.height < picture.height;
    if (!shrunk || target.width <= 0 || target.height <= 0 ||
        changes.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return;
    }
    const platform::Rect shown =
        intersection(intersection(area, target), {0, 0, canvas.width(), canvas.height()});
    const auto width = static_cast<std::size_t>(picture.width);
    for (std::int32_t y = shown.y; y < shown.y + shown.height; ++y) {
        const Range rows = pictureRange(y, y + 1, target.y, target.height, picture.height);
        for (std::int32_t x = shown.x; x < shown.x + shown.width; ++x) {
            const Range columns = pictureRange(x, x + 1, target.x, target.width, picture.width);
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
