// The BMP decoder of every program on arbitrary bytes, decoded from memory and read as a file:
// both must refuse or deliver the same picture, without reading past the bytes or allocating
// more than they describe, and a picture must hold every pixel it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/bmp_decoder.h"
#include "common/bmp_file.h"
#include "testing/memory_file.h"

namespace {

// Reading every pixel lets AddressSanitizer check the reported size against the memory.
std::uint8_t everyPixel(const common::RasterImage& image) {
    std::uint8_t sum = 0;
    for (std::int32_t row = 0; row < image.height(); ++row) {
        const common::ColorPixel* pixels = image.row(row);
        for (std::int32_t column = 0; column < image.width(); ++column) {
            sum = static_cast<std::uint8_t>(sum ^ pixels[column].blue ^ pixels[column].green ^
                                            pixels[column].red);
        }
    }
    return sum;
}

bool samePicture(const common::RasterImage& left, const common::RasterImage& right) {
    if (left.width() != right.width() || left.height() != right.height()) {
        return false;
    }
    for (std::int32_t row = 0; row < left.height(); ++row) {
        for (std::int32_t column = 0; column < left.width(); ++column) {
            if (!(left.row(row)[column] == right.row(row)[column])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    common::RasterImage decoded;
    const bool fromBytes = static_cast<bool>(common::decodeBmp({data, size}, decoded));
    static testing_support::MemoryFile file("map.bmp");
    file.assign(data, size);
    common::RasterImage loaded;
    const bool fromFile = static_cast<bool>(common::loadBmp(file.path(), loaded));
    if (fromBytes != fromFile || !samePicture(decoded, loaded)) {
        std::abort();
    }
    volatile std::uint8_t sink = everyPixel(decoded);
    (void)sink;
    return 0;
}
