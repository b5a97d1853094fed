/*
 * Copies a canvas picture into a frame of four bytes a pixel, clipping the picture where it runs
 * past any edge of the frame.
 */
#include "reel/picture_blit.h"

#include <algorithm>
#include <cstddef>

namespace reel {

void blit(const platform::Canvas& picture, std::int32_t x, std::int32_t y,
          platform::PixelBuffer& frame) {
    // Example: a picture 10 wide at x = -3 in a frame 8 wide gives columns 3 to 9 (endColumn
    // min(10, 11) = 10), landing on frame columns 0 to 6.
    const std::int32_t endRow = std::min(picture.height(), frame.height - y);
    const std::int32_t endColumn = std::min(picture.width(), frame.width - x);
    for (std::int32_t row = std::max(0, -y); row < endRow; ++row) {
        const std::uint32_t* source =
            picture.pixels() + static_cast<std::size_t>(row) * picture.width();
        std::uint8_t* target =
            &frame.bytes[(static_cast<std::size_t>(y + row) * frame.width + x) * 4];
        for (std::int32_t column = std::max(0, -x); column < endColumn; ++column) {
            const std::uint32_t value = source[column];
            // The low three bytes of each value go to the pixel's first three bytes, low byte
            // first; the fourth byte is left as it was.
            target[column * 4] = static_cast<std::uint8_t>(value);
            target[column * 4 + 1] = static_cast<std::uint8_t>(value >> 8);
            target[column * 4 + 2] = static_cast<std::uint8_t>(value >> 16);
        }
    }
}

}  // namespace reel
