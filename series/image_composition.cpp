/*
 * Builds and paints a pair's image in buffers of 4 bytes a pixel. whiteImage makes the all-white
 * ground. paintGreyLevels paints the pixels of each level in that level's grey, moving their
 * bottom-up indices into buffer positions through common::pictureIndex. layOver copies each
 * non-white overlay pixel onto the image. The painting steps write only the three colour bytes of
 * a pixel.
 */
#include "series/image_composition.h"

#include <algorithm>
#include <cstddef>

#include "common/pixel_numbering.h"

namespace series {
namespace {

constexpr std::size_t kPixelBytes = 4;

// The fourth byte of the pixel is left as it was.
void setColour(std::uint8_t* pixel, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

}  // namespace

platform::PixelBuffer whiteImage(std::int32_t width, std::int32_t height) {
    platform::PixelBuffer image{width, height, {}};
    // Every byte, the unused one too, is 255: 4 x 3 gives 48 bytes.
    image.bytes.assign(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kPixelBytes, 255);
    return image;
}

void paintGreyLevels(platform::PixelBuffer& image, std::span<const std::int32_t> pixelOrder,
                     const GreyLevels& levels) {
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    // Level `level` owns entries levelOffsets[level] up to, but not including, levelOffsets[level
    // + 1] of pixelOrder. A level whose two offsets are equal paints nothing, and the next level
    // still takes its own grey.
    for (std::int32_t level = 0; level < levels.levelCount; ++level) {
        const std::uint8_t grey = greyOfLevel(level);
        const auto first = static_cast<std::size_t>(levels.levelOffsets[level]);
        const auto end = static_cast<std::size_t>(levels.levelOffsets[level + 1]);
        for (std::size_t m = first; m < end; ++m) {
            // The index counts rows from the bottom, the buffer from the top: in a 4 x 3 picture
            // index 0 lands at column 0 of buffer row 2.
            const std::size_t pixel =
                common::pictureIndex(static_cast<std::size_t>(pixelOrder[m]), width, height);
            setColour(&image.bytes[pixel * kPixelBytes], grey, grey, grey);
        }
    }
}

void layOver(platform::PixelBuffer& image, const platform::PixelBuffer& overlay) {
    // Bounding the walk by the smaller buffer, in whole pixels, keeps both reads and writes inside
    // both buffers.
    const std::size_t size = std::min(image.bytes.size(), overlay.bytes.size());
    for (std::size_t at = 0; at + kPixelBytes <= size; at += kPixelBytes) {
        const std::uint8_t* source = &overlay.bytes[at];
        // A pixel is transparent only when all three channels are 255; blue 254 alone is enough to
        // cover.
        if (source[0] != 255 || source[1] != 255 || source[2] != 255) {
            setColour(&image.bytes[at], source[0], source[1], source[2]);
        }
    }
}

}  // namespace series
