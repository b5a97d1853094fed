/*
 * Writes a BMP file of any size from one tile, block by block. The 54-byte header goes first. A
 * table then maps each output column to its mirrored tile column. Rows are filled from mirrored
 * tile rows into a reused buffer of about 8 MB and written through the FileReplacement. Any failed
 * write returns at once, before commit.
 */
#include "bench/huge_tiling.h"

#include <algorithm>
#include <vector>

#include "common/byte_reader.h"
#include "platform/regular_file.h"

namespace bench {
namespace {

// The 14-byte file header plus the 40-byte info header, which is also the pixel data offset stored
// at byte 10.
constexpr std::uint32_t kHeaderBytes = 54;
// Rows are gathered into a block of about this size before it is written.
constexpr std::size_t kBlockBytes = std::size_t{8} << 20;

// Position `at` of a line of `count` tiles of `side` pixels, every odd tile mirrored.
std::int32_t mirroredPosition(std::int64_t at, std::int32_t side) {
    // Example with side 4: at 5 is in tile 1 at 1, which is odd, so it gives 4 - 1 - 1 = 2; at 9
    // is in tile 2 at 1, which is even, so it gives 1.
    const std::int64_t tile = at / side;
    const auto within = static_cast<std::int32_t>(at % side);
    return tile % 2 == 0 ? within : side - 1 - within;
}

std::vector<std::uint8_t> headerOf(std::int32_t width, std::int32_t height,
                                   std::uint64_t rowStride) {
    std::vector<std::uint8_t> header(kHeaderBytes, 0);
    // Computed in 64 bits because a large map's size overflows 32 bits before it is checked
    // against UINT32_MAX.
    const std::uint64_t fileSize = kHeaderBytes + rowStride * static_cast<std::uint64_t>(height);
    header[0] = 'B';
    header[1] = 'M';
    common::storeLittleEndian32(static_cast<std::uint32_t>(fileSize <= UINT32_MAX ? fileSize : 0),
                                &header[2]);
    common::storeLittleEndian32(kHeaderBytes, &header[10]);
    common::storeLittleEndian32(std::uint32_t{40}, &header[14]);
    common::storeLittleEndian32(width, &header[18]);
    // A positive height marks the rows as stored bottom-up.
    common::storeLittleEndian32(height, &header[22]);
    common::storeLittleEndian16(1, &header[26]);
    common::storeLittleEndian16(24, &header[28]);
    return header;
}

}  // namespace

platform::Status writeMirroredTiling(const common::RasterImage& tile, std::int32_t width,
                                     std::int32_t height, const std::string& path) {
    auto file = platform::FileReplacement::begin(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    // Three bytes per pixel, padded up to a multiple of 4: width 5 gives 15, then (15 + 3) / 4 * 4
    // = 16.
    const std::uint64_t rowStride =
        (std::uint64_t{3} * static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    if (platform::Status written = file->write(headerOf(width, height, rowStride)); !written) {
        return written;
    }
    // The same column mapping serves every row, so it is computed once.
    std::vector<std::int32_t> sourceColumn(static_cast<std::size_t>(width));
    for (std::int32_t c = 0; c < width; ++c) {
        sourceColumn[static_cast<std::size_t>(c)] = mirroredPosition(c, tile.width());
    }
    // Width 1000 gives a stride of 3000 and 8388608 / 3000 = 2796 rows; a row over 8 MB still gets
    // a block of one row.
    const std::size_t rowsPerBlock =
        std::max<std::size_t>(1, kBlockBytes / static_cast<std::size_t>(rowStride));
    std::vector<std::uint8_t> block(rowsPerBlock * rowStride, 0);
    for (std::int32_t first = 0; first < height;) {
        const auto rows = static_cast<std::int32_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(rowsPerBlock), height - first));
        for (std::int32_t k = 0; k < rows; ++k) {
            // Output row first + k takes the tile row mirrored by the tile's height, just as
            // columns are mirrored by its width.
            const common::ColorPixel* source = tile.row(mirroredPosition(first + k, tile.height()));
            auto* out = reinterpret_cast<common::ColorPixel*>(block.data() + k * rowStride);
            for (std::size_t c = 0; c < sourceColumn.size(); ++c) {
                out[c] = source[sourceColumn[c]];
            }
        }
        // The last block may be partly filled, so only its `rows` rows are written.
        if (platform::Status written =
                file->write({block.data(), static_cast<std::size_t>(rows * rowStride)});
            !written) {
            return written;
        }
        first += rows;
    }
    // Reached only after the header and every row have been written.
    return file->commit();
}

}  // namespace bench
