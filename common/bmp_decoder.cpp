/*
 * Runs the decoding stages on a whole file: the header is read against the file's length, the
 * picture is sized, and the pixel data goes to the run-length or the row decoder.
 */
#include "common/bmp_decoder.h"

#include <new>
#include <string>

namespace common {

using platform::Failure;
using platform::Status;

Status sizePicture(const BmpLayout& layout, RasterImage& image) {
    try {
        image.resize(layout.width, layout.height);
    } catch (const std::bad_alloc&) {
        return Failure{"there is not enough memory for a picture of " +
                       std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                       " pixels"};
    }
    return {};
}

Status decodeBmp(std::span<const std::uint8_t> file, RasterImage& image) {
    auto layout = decodeBmpHeader(file, file.size());
    Status status = layout ? sizePicture(*layout, image) : Failure{layout.reason()};
    if (status) {
        const auto data = file.subspan(static_cast<std::size_t>(layout->pixelDataOffset),
                                       static_cast<std::size_t>(layout->pixelDataSize));
        // The data holds every stored row, so row decoding starts at row 0.
        status = layout->runLength() ? decodeBmpRunLength(*layout, data, image)
                                     : decodeBmpRows(*layout, data, 0, image);
    }
    if (!status) {
        // Clearing means a failed decode never leaves a sized, half-filled picture behind.
        image.clear();
    }
    return status;
}

}  // namespace common
