// One categorical map read from an uncompressed bottom-up 24-bit BMP file.
//
// Rows are kept in file order: row 0 is the bottom row of the picture. "SequenceMap.dat"
// numbers pixels the same way. Failure is a plain `false`; a failed load leaves the image
// empty. The reader never reads past the file and never allocates more than the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

struct ColorPixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;

    friend bool operator==(const ColorPixel&, const ColorPixel&) = default;
};

class RasterImage {
  public:
    // Reads the BMP at `path`. Refuses (returns false): a missing or short file, a
    // compression other than none, a depth other than 24 bits, a negative width or height
    // (a top-down file), pixel data that the file does not hold.
    bool load(const std::string& path);

    const std::string& fileName() const { return fileName_; }
    bool loaded() const { return loaded_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t bitCount() const { return bitCount_; }
    // Bytes of one row of pixel data in the file, padded to a multiple of 4.
    std::int32_t rowStride() const { return rowStride_; }

    // Pixel (column, row), row counted from the bottom of the picture.
    const ColorPixel& pixel(std::int32_t column, std::int32_t row) const {
        return pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(column)];
    }

  private:
    void clear();

    std::string fileName_;
    bool loaded_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bitCount_ = 0;
    std::int32_t rowStride_ = 0;
    std::vector<ColorPixel> pixels_;  // rows in file order, `width_` pixels each
};

}  // namespace common
