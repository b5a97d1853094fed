// One categorical map in memory: width x height pixels of three bytes, blue, green and red,
// every exact colour one class.
//
// Rows run from the bottom of the picture: row 0 is the bottom row, as "SequenceMap.dat"
// numbers pixels, whatever order the file stored them in. The pixels lie in one block, row
// after row, without padding: 3 bytes a pixel, and nothing else of the file is kept.
//
// common/bmp_file.h reads a BMP file into it, reusing the image's memory when the new picture
// fits in it, so a program that reads a series map after map allocates and touches its
// pictures once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/large_memory.h"

namespace common {

// One pixel; the first byte is blue, as in the pixel data of a 24-bit BMP file.
struct ColorPixel {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;

    friend bool operator==(const ColorPixel&, const ColorPixel&) = default;
};

class RasterImage {
  public:
    RasterImage() = default;
    RasterImage(RasterImage&&) noexcept = default;
    RasterImage& operator=(RasterImage&&) noexcept = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Pixel (column, row), row counted from the bottom of the picture.
    const ColorPixel& pixel(std::int32_t column, std::int32_t row) const {
        return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(column)];
    }
    // The `width()` pixels of row `row`, counted from the bottom.
    const ColorPixel* row(std::int32_t row) const { return pixels_.data() + rowStart(row); }
    ColorPixel* row(std::int32_t row) { return pixels_.data() + rowStart(row); }

    // Makes the image width x height pixels whose colours are not set yet, keeping its memory
    // when the new picture fits in it. For the decoder, which then writes every pixel.
    void resize(std::int32_t width, std::int32_t height);
    // Makes the image empty, keeping its memory for the next picture.
    void clear() { width_ = height_ = 0; }

  private:
    std::size_t rowStart(std::int32_t row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // At least width_ x height_ pixels; more when a larger picture was held before.
    std::vector<ColorPixel, platform::LargeMemoryAllocator<ColorPixel>> pixels_;
};

// The width and height of a picture.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

}  // namespace common
