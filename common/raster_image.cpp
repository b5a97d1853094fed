#include "common/raster_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/byte_reader.h"
#include "common/file_handle.h"

namespace common {
namespace {

static_assert(sizeof(ColorPixel) == 3, "a row of 24-bit pixel data is copied into ColorPixel");

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    FileHandle file = openRegularFile(path);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// What the headers say about the pixel data, checked against the file's length.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0;
    std::size_t rowStride = 0;
    std::size_t pixelDataOffset = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntries = 0;
};

std::optional<BmpLayout> decodeHeaders(const ByteReader& file) {
    if (!file.fits(0, kFileHeaderSize + kInfoHeaderSize)) {
        return std::nullopt;
    }
    auto pixelDataOffset = file.u32(10);
    auto infoHeaderSize = file.u32(14);
    auto width = file.i32(18);
    auto height = file.i32(22);
    auto bitCount = file.u16(28);
    auto compression = file.u32(30);
    auto coloursUsed = file.u32(46);
    if (*infoHeaderSize < kInfoHeaderSize || *compression != kUncompressed || *width < 0 ||
        *height < 0) {
        return std::nullopt;
    }
    BmpLayout layout;
    layout.width = *width;
    layout.height = *height;
    layout.bitCount = *bitCount;
    layout.pixelDataOffset = *pixelDataOffset;
    layout.paletteOffset = kFileHeaderSize + *infoHeaderSize;
    if (layout.bitCount != 8 && layout.bitCount != 24 && layout.bitCount != 32) {
        return std::nullopt;
    }
    std::uint64_t rowBits = static_cast<std::uint64_t>(layout.width) * layout.bitCount;
    layout.rowStride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    if (layout.bitCount == 8) {
        layout.paletteEntries = *coloursUsed == 0 ? 256 : *coloursUsed;
        if (layout.paletteEntries > 256 ||
            !file.fits(layout.paletteOffset, 4 * layout.paletteEntries)) {
            return std::nullopt;
        }
    }
    std::uint64_t pixelBytes = static_cast<std::uint64_t>(layout.rowStride) * layout.height;
    if (layout.pixelDataOffset < layout.paletteOffset || pixelBytes > SIZE_MAX ||
        !file.fits(layout.pixelDataOffset, static_cast<std::size_t>(pixelBytes))) {
        return std::nullopt;
    }
    return layout;
}

// Decodes one row of file bytes into `out`; false when a palette index has no entry.
bool decodeRow(const BmpLayout& layout, const std::uint8_t* fileBytes, const std::uint8_t* row,
               ColorPixel* out) {
    auto width = static_cast<std::size_t>(layout.width);
    if (layout.bitCount == 24) {
        std::memcpy(out, row, 3 * width);
        return true;
    }
    if (layout.bitCount == 32) {
        for (std::size_t c = 0; c < width; ++c) {
            out[c] = {row[4 * c], row[4 * c + 1], row[4 * c + 2]};
        }
        return true;
    }
    const std::uint8_t* palette = fileBytes + layout.paletteOffset;
    for (std::size_t c = 0; c < width; ++c) {
        std::size_t index = row[c];
        if (index >= layout.paletteEntries) {
            return false;
        }
        out[c] = {palette[4 * index], palette[4 * index + 1], palette[4 * index + 2]};
    }
    return true;
}

}  // namespace

void RasterImage::clear() {
    loaded_ = false;
    width_ = height_ = bitCount_ = rowStride_ = 0;
    pixels_ = {};
}

bool RasterImage::load(const std::string& path) {
    clear();
    fileName_ = path;
    auto bytes = readWholeFile(path);
    if (!bytes) {
        return false;
    }
    ByteReader file(*bytes);
    auto layout = decodeHeaders(file);
    if (!layout) {
        return false;
    }
    auto width = static_cast<std::size_t>(layout->width);
    std::vector<ColorPixel> pixels(width * static_cast<std::size_t>(layout->height));
    for (std::size_t r = 0; width > 0 && r < static_cast<std::size_t>(layout->height); ++r) {
        const std::uint8_t* row = bytes->data() + layout->pixelDataOffset + r * layout->rowStride;
        if (!decodeRow(*layout, bytes->data(), row, pixels.data() + r * width)) {
            return false;
        }
    }
    width_ = layout->width;
    height_ = layout->height;
    bitCount_ = layout->bitCount;
    rowStride_ = static_cast<std::int32_t>(
        std::min<std::size_t>(layout->rowStride, static_cast<std::size_t>(INT32_MAX)));
    pixels_ = std::move(pixels);
    loaded_ = true;
    return true;
}

}  // namespace common
