// The bitmap loader of tally and lens on arbitrary bytes: it must refuse or deliver a buffer of
// exactly width x height pixels of 4 bytes, without reading outside the file or SDL's surfaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/memory_file.h"
#include "platform/bitmap_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::MemoryFile file("bitmap.bmp");
    file.assign(data, size);
    const auto bitmap = platform::loadBitmap(file.path());
    if (!bitmap) {
        return 0;
    }
    const auto pixels =
        static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height);
    if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->bytes.size() != 4 * pixels) {
        std::abort();
    }
    return 0;
}
