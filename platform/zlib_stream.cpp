/*
 * Compresses a byte span into one zlib stream with a single compress2 call at the best-compression
 * level, and turns a zlib failure into a Failure that carries zlib's own message.
 */
#include "platform/zlib_stream.h"

#include <zlib.h>

#include <string>

namespace platform {

Result<std::vector<std::uint8_t>> zlibCompressed(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(bytes.size())));
    uLongf size = static_cast<uLongf>(compressed.size());
    const int status = compress2(compressed.data(), &size, bytes.data(),
                                 static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (status != Z_OK) {
        return Failure{std::string("cannot compress: ") + zError(status)};
    }
    // Shrinks the buffer from the bound down to the bytes zlib wrote.
    compressed.resize(size);
    return compressed;
}

}  // namespace platform
