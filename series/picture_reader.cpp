/*
 * Decodes a picture into the reader's own RasterImage and turns it into a buffer with rows from
 * the top and four bytes a pixel.
 */
#include "series/picture_reader.h"

#include <cstddef>
#include <cstdint>

namespace series {

platform::Status PictureReader::read(
    const std::function<platform::Status(common::RasterImage&)>& load,
    platform::PixelBuffer& picture) {
    platform::Status loaded = load(decoded_);
    if (loaded) {
        // decoded_ keeps its memory between reads; copying only after a successful load keeps the
        // caller's buffer as it was.
        copyToPixelBuffer(decoded_, picture);
    }
    return loaded;
}

void copyToPixelBuffer(const common::RasterImage& image, platform::PixelBuffer& picture) {
    const auto width = static_cast<std::size_t>(image.width());
    picture.width = image.width();
    picture.height = image.height();
    picture.bytes.resize(4 * width * static_cast<std::size_t>(image.height()));
    for (std::int32_t y = 0; y < image.height(); ++y) {
        // Output row y takes image row height - 1 - y: for a picture 2 high, row 0 comes from
        // image row 1.
        const common::ColorPixel* from = image.row(image.height() - 1 - y);
        std::uint8_t* to = picture.bytes.data() + 4 * width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) {
            to[4 * x] = from[x].blue;
            to[4 * x + 1] = from[x].green;
            to[4 * x + 2] = from[x].red;
            to[4 * x + 3] = 0;
        }
    }
}

}  // namespace series
