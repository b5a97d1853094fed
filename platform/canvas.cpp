#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

Rect intersection(Rect a, Rect b) {
    const std::int32_t left = std::max(a.x, b.x);
    const std::int32_t top = std::max(a.y, b.y);
    const std::int32_t right = std::min(a.x + a.width, b.x + b.width);
    const std::int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}
namespace {

std::uint32_t packed(Colour colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

std::uint8_t mix(std::uint8_t over, std::uint8_t under, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

// How the pixels of one axis of a picture spread over the pixels of one axis of a target.
// Lengths are counted in units of 1 / (sourceLength * targetLength) of the axis: source pixel j
// spans [j * targetLength, (j + 1) * targetLength), target pixel i spans [i * sourceLength,
// (i + 1) * sourceLength). Every overlap is then a whole number, and the weights of one target
// pixel add up to sourceLength exactly, so the average needs no floating point.
struct BoxTaps {
    std::vector<std::size_t> start{0};  // target i uses entries start[i] to start[i + 1] - 1
    std::vector<std::int32_t> source;
    std::vector<std::uint64_t> weight;
};

BoxTaps boxTaps(std::int32_t sourceLength, std::int32_t targetLength) {
    BoxTaps taps;
    std::int64_t position = 0;
    std::int32_t target = 0;
    std::int32_t source = 0;
    while (target < targetLength && source < sourceLength) {
        const std::int64_t sourceEnd = (std::int64_t{source} + 1) * targetLength;
        const std::int64_t targetEnd = (std::int64_t{target} + 1) * sourceLength;
        const std::int64_t end = std::min(sourceEnd, targetEnd);
        taps.source.push_back(source);
        taps.weight.push_back(static_cast<std::uint64_t>(end - position));
        position = end;
        source += end == sourceEnd ? 1 : 0;
        if (end == targetEnd) {
            ++target;
            taps.start.push_back(taps.source.size());
        }
    }
    return taps;
}

// One picture row averaged across: three weighted sums (blue, green, red) per target column,
// for the target columns first to end - 1 only (the others are left as they were).
void shrinkRow(const PixelBuffer& picture, std::int32_t row, const BoxTaps& columns,
               std::size_t first, std::size_t end, std::vector<std::uint64_t>& sums) {
    const std::uint8_t* bytes =
        picture.bytes.data() + static_cast<std::size_t>(row) * picture.width * 4;
    sums.resize((columns.start.size() - 1) * 3);
    std::fill(sums.begin() + static_cast<std::ptrdiff_t>(first * 3),
              sums.begin() + static_cast<std::ptrdiff_t>(end * 3), 0);
    for (std::size_t target = first; target < end; ++target) {
        for (std::size_t k = columns.start[target]; k < columns.start[target + 1]; ++k) {
            const std::uint8_t* pixel = bytes + static_cast<std::size_t>(columns.source[k]) * 4;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                sums[target * 3 + channel] += columns.weight[k] * pixel[channel];
            }
        }
    }
}

// The weighted sum (blue, green, red) of the picture area under target pixel (column, row).
std::array<std::uint64_t, 3> boxSum(const PixelBuffer& picture, const BoxTaps& columns,
                                    const BoxTaps& rows, std::size_t column, std::size_t row) {
    std::array<std::uint64_t, 3> sum{};
    for (std::size_t i = rows.start[row]; i < rows.start[row + 1]; ++i) {
        const std::uint8_t* line =
            picture.bytes.data() + static_cast<std::size_t>(rows.source[i]) * picture.width * 4;
        std::array<std::uint64_t, 3> rowSum{};
        for (std::size_t k = columns.start[column]; k < columns.start[column + 1]; ++k) {
            const std::uint8_t* pixel = line + static_cast<std::size_t>(columns.source[k]) * 4;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                rowSum[channel] += columns.weight[k] * pixel[channel];
            }
        }
        for (std::size_t channel = 0; channel < 3; ++channel) {
            sum[channel] += rows.weight[i] * rowSum[channel];
        }
    }
    return sum;
}

// The target pixels [first, end) of one axis that overlap source pixel `source`, as boxTaps
// spreads sourceLength pixels over targetLength.
std::pair<std::int64_t, std::int64_t> targetSpan(std::int64_t source, std::int64_t sourceLength,
                                                 std::int64_t targetLength) {
    return {source * targetLength / sourceLength,
            ((source + 1) * targetLength + sourceLength - 1) / sourceLength};
}

}  // namespace

Canvas::Canvas(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

std::uint32_t& Canvas::pixel(std::int32_t x, std::int32_t y) {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

Colour Canvas::at(std::int32_t x, std::int32_t y) const {
    const std::uint32_t value = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

void Canvas::fill(Rect area, Colour colour) {
    const std::int64_t left = std::max<std::int64_t>(area.x, 0);
    const std::int64_t top = std::max<std::int64_t>(area.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, width_);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, height_);
    for (auto y = top; y < bottom; ++y) {
        for (auto x = left; x < right; ++x) {
            pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) = packed(colour);
        }
    }
}

void Canvas::blend(std::int32_t x, std::int32_t y, Colour colour, std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const Colour under = at(x, y);
    pixel(x, y) = packed({mix(colour.red, under.red, alpha), mix(colour.green, under.green, alpha),
                          mix(colour.blue, under.blue, alpha)});
}

// Goes through the target rows that lie on the canvas; each averages the picture rows under it,
// and each picture row is averaged across once, for the target columns on the canvas only, and
// kept while the next target row needs it too. A small canvas placed over part of a large
// target thus costs only the picture area under it.
void Canvas::drawStretched(const PixelBuffer& picture, Rect target) {
    if (target.width <= 0 || target.height <= 0 || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    const BoxTaps columns = boxTaps(picture.width, target.width);
    const BoxTaps rows = boxTaps(picture.height, target.height);
    const std::uint64_t total = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    std::vector<std::uint64_t> rowSums;
    std::vector<std::uint64_t> sums;
    std::int32_t summedRow = -1;
    const std::int32_t firstRow = std::max(0, -target.y);
    const std::int32_t endRow = std::min(target.height, height_ - target.y);
    const std::int32_t firstColumn = std::max(0, -target.x);
    const std::int32_t endColumn = std::min(target.width, width_ - target.x);
    if (firstColumn >= endColumn) {
        return;
    }
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        sums.resize(static_cast<std::size_t>(target.width) * 3);
        std::fill(sums.begin() + firstColumn * 3, sums.begin() + endColumn * 3, 0);
        for (std::size_t k = rows.start[row]; k < rows.start[row + 1]; ++k) {
            if (rows.source[k] != summedRow) {
                summedRow = rows.source[k];
                shrinkRow(picture, summedRow, columns, static_cast<std::size_t>(firstColumn),
                          static_cast<std::size_t>(endColumn), rowSums);
            }
            for (auto i = static_cast<std::size_t>(firstColumn) * 3;
                 i < static_cast<std::size_t>(endColumn) * 3; ++i) {
                sums[i] += rows.weight[k] * rowSums[i];
            }
        }
        for (std::int32_t column = firstColumn; column < endColumn; ++column) {
            std::array<std::uint8_t, 3> average{};
            for (std::size_t channel = 0; channel < 3; ++channel) {
                average[channel] = static_cast<std::uint8_t>(
                    (sums[static_cast<std::size_t>(column) * 3 + channel] + total / 2) / total);
            }
            pixel(target.x + column, target.y + row) = packed({average[2], average[1], average[0]});
        }
    }
}

// Marks the canvas pixels that show a changed picture pixel, each once, then averages each
// marked pixel's area afresh; a shrunk picture's pixel lies under at most two canvas pixels
// per axis.
void Canvas::drawStretchedPixels(const PixelBuffer& picture, Rect target,
                                 std::span<const std::int32_t> pixels) {
    if (target.width <= 0 || target.height <= 0 || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    const std::int64_t left = std::max(0, target.x);
    const std::int64_t top = std::max(0, target.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{target.x} + target.width, width_);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{target.y} + target.height, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    const auto visibleWidth = static_cast<std::size_t>(right - left);
    std::vector<bool> marked(visibleWidth * static_cast<std::size_t>(bottom - top), false);
    std::vector<std::pair<std::int32_t, std::int32_t>> dirty;  // target column and row
    for (const std::int32_t index : pixels) {
        const auto [firstColumn, endColumn] =
            targetSpan(index % picture.width, picture.width, target.width);
        const auto [firstRow, endRow] =
            targetSpan(index / picture.width, picture.height, target.height);
        for (std::int64_t row = std::max(firstRow, top - target.y);
             row < std::min(endRow, bottom - target.y); ++row) {
            for (std::int64_t column = std::max(firstColumn, left - target.x);
                 column < std::min(endColumn, right - target.x); ++column) {
                const std::size_t at =
                    static_cast<std::size_t>(row + target.y - top) * visibleWidth +
                    static_cast<std::size_t>(column + target.x - left);
                if (!marked[at]) {
                    marked[at] = true;
                    dirty.emplace_back(static_cast<std::int32_t>(column),
                                       static_cast<std::int32_t>(row));
                }
            }
        }
    }
    const BoxTaps columns = boxTaps(picture.width, target.width);
    const BoxTaps rows = boxTaps(picture.height, target.height);
    const std::uint64_t total = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    for (const auto& [column, row] : dirty) {
        const auto sum = boxSum(picture, columns, rows, static_cast<std::size_t>(column),
                                static_cast<std::size_t>(row));
        std::array<std::uint8_t, 3> average{};
        for (std::size_t channel = 0; channel < 3; ++channel) {
            average[channel] = static_cast<std::uint8_t>((sum[channel] + total / 2) / total);
        }
        pixel(target.x + column, target.y + row) = packed({average[2], average[1], average[0]});
    }
}

// Canvas pixel i of an axis takes picture pixel floor((i + 1/2) * sourceLength / targetLength),
// worked out once per column and once per row.
void Canvas::drawNearest(const PixelBuffer& picture, Rect target) {
    drawNearestPart(picture, {0, 0, picture.width, picture.height}, picture.width, picture.height,
                    target);
}

void Canvas::drawNearestPart(const PixelBuffer& part, Rect partAt, std::int32_t wholeWidth,
                             std::int32_t wholeHeight, Rect target) {
    if (target.width <= 0 || target.height <= 0 || wholeWidth <= 0 || wholeHeight <= 0 ||
        part.width != partAt.width || part.height != partAt.height) {
        return;
    }
    const std::int32_t firstColumn = std::max(0, -target.x);
    const auto endColumn = static_cast<std::int32_t>(
        std::min<std::int64_t>(target.width, std::int64_t{width_} - target.x));
    const std::int32_t firstRow = std::max(0, -target.y);
    const auto endRow = static_cast<std::int32_t>(
        std::min<std::int64_t>(target.height, std::int64_t{height_} - target.y));
    // The whole picture's pixel under canvas pixel i's centre, then its place in the part.
    auto sourceOf = [](std::int64_t i, std::int64_t sourceLength, std::int64_t targetLength,
                       std::int64_t partStart) {
        return (2 * i + 1) * sourceLength / (2 * targetLength) - partStart;
    };
    std::vector<std::int64_t> sourceColumns;
    for (std::int32_t column = firstColumn; column < endColumn; ++column) {
        sourceColumns.push_back(sourceOf(column, wholeWidth, target.width, partAt.x));
    }
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        const std::int64_t source = sourceOf(row, wholeHeight, target.height, partAt.y);
        if (source < 0 || source >= part.height) {
            continue;
        }
        const std::uint8_t* line =
            part.bytes.data() + static_cast<std::size_t>(source) * part.width * 4;
        std::uint32_t* out = &pixel(target.x + firstColumn, target.y + row);
        for (const std::int64_t column : sourceColumns) {
            if (column >= 0 && column < part.width) {
                const std::uint8_t* p = line + column * 4;
                *out = packedColourAt(p);
            }
            ++out;
        }
    }
}

}  // namespace platform
