// weaver's BMP reader on arbitrary bytes: it must refuse or decode, never read past the file or
// allocate more than the file describes, and a decoded image must hold every pixel it reports.
#include <cstddef>
#include <cstdint>

#include "common/raster_image.h"
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::MemoryFile file("map.bmp");
    file.assign(data, size);
    common::RasterImage image;
    if (!image.load(file.path())) {
        return 0;
    }
    // Reading every pixel lets AddressSanitizer check the reported size against the rows. An
    // empty image may claim any number of empty rows, which are not walked.
    volatile std::uint8_t sink = 0;
    for (std::int32_t row = 0; image.width() > 0 && row < image.height(); ++row) {
        for (std::int32_t column = 0; column < image.width(); ++column) {
            const common::ColorPixel& pixel = image.pixel(column, row);
            sink = sink ^ pixel.blue ^ pixel.green ^ pixel.red;
        }
    }
    return 0;
}
