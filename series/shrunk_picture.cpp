#include "series/shrunk_picture.h"

#include <algorithm>

namespace series {

// Map pixel j spans [j * shrunkLength, (j + 1) * shrunkLength) of the axis, shrunk pixel i
// spans [i * mapLength, (i + 1) * mapLength); a map pixel is never longer than a shrunk one, so
// it meets at most two.
ShrunkPicture::Axis::Axis(std::int32_t mapLength, std::int32_t shrunkLength)
    : shrunkLength_(shrunkLength),
      first_(static_cast<std::size_t>(mapLength)),
      firstWeight_(static_cast<std::size_t>(mapLength)) {
    for (std::int64_t j = 0; j < mapLength; ++j) {
        const std::int64_t start = j * shrunkLength;
        const std::int64_t first = start / mapLength;
        const std::int64_t end = std::min(start + shrunkLength, (first + 1) * mapLength);
        first_[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(first);
        firstWeight_[static_cast<std::size_t>(j)] = end - start;
    }
}

ShrunkPicture::ShrunkPicture(common::PictureSize map, common::PictureSize shrunk)
    : columns_(map.width, shrunk.width),
      rows_(map.height, shrunk.height),
      total_(std::int64_t{map.width} * map.height),
      sums_(static_cast<std::size_t>(shrunk.width) * static_cast<std::size_t>(shrunk.height) * 3,
            0),
      rowSums_(static_cast<std::size_t>(shrunk.width) * 3, 0) {}

void ShrunkPicture::addRow(std::int32_t rowFromTop, const common::ColorPixel* colours) {
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    const auto width = static_cast<std::size_t>(columns_.mapLength());
    for (std::size_t c = 0; c < width; ++c) {
        const common::ColorPixel colour = colours[c];
        std::int64_t* sums = &rowSums_[static_cast<std::size_t>(columns_.first(c)) * 3];
        const std::int64_t weight = columns_.firstWeight(c);
        sums[0] += weight * colour.blue;
        sums[1] += weight * colour.green;
        sums[2] += weight * colour.red;
        if (const std::int64_t rest = columns_.restWeight(c); rest > 0) {
            sums[3] += rest * colour.blue;
            sums[4] += rest * colour.green;
            sums[5] += rest * colour.red;
        }
    }
    const auto row = static_cast<std::size_t>(rowFromTop);
    const auto shrunkWidth = static_cast<std::size_t>(columns_.shrunkLength());
    const std::size_t top = static_cast<std::size_t>(rows_.first(row)) * shrunkWidth;
    const std::int64_t rest = rows_.restWeight(row);
    for (std::size_t x = 0; x < shrunkWidth; ++x) {
        addWeighted(top + x, rows_.firstWeight(row), &rowSums_[x * 3]);
        if (rest > 0) {
            addWeighted(top + shrunkWidth + x, rest, &rowSums_[x * 3]);
        }
    }
}

void ShrunkPicture::addWeighted(std::size_t shrunkPixel, std::int64_t weight,
                                const std::int64_t* sums) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
        sums_[shrunkPixel * 3 + channel] += weight * sums[channel];
    }
}

void ShrunkPicture::fill(BlueGreenRed colour) {
    for (std::size_t at = 0; at < sums_.size(); ++at) {
        sums_[at] = total_ * colour[at % 3];
    }
}

void ShrunkPicture::change(std::size_t pixel, BlueGreenRed from, BlueGreenRed to) {
    const std::int64_t delta[3] = {std::int64_t{to[0]} - from[0], std::int64_t{to[1]} - from[1],
                                   std::int64_t{to[2]} - from[2]};
    forEachWeight(pixel, [&](std::size_t shrunkPixel, std::int64_t weight) {
        addWeighted(shrunkPixel, weight, delta);
    });
}

BlueGreenRed ShrunkPicture::colourOf(std::size_t shrunkPixel) const {
    BlueGreenRed colour;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        colour[channel] =
            static_cast<std::uint8_t>((sums_[shrunkPixel * 3 + channel] + total_ / 2) / total_);
    }
    return colour;
}

platform::PixelBuffer ShrunkPicture::picture() const {
    const common::PictureSize shrunk = size();
    platform::PixelBuffer picture{shrunk.width, shrunk.height, {}};
    const std::size_t pixels = sums_.size() / 3;
    picture.bytes.resize(pixels * 4, 0);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const BlueGreenRed colour = colourOf(pixel);
        std::copy(colour.begin(), colour.end(), &picture.bytes[pixel * 4]);
    }
    return picture;
}

}  // namespace series
