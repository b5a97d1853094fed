// The row stage of the BMP decoder: whole stored rows of an uncompressed picture, one row at a
// time, each layout in one loop without a call per pixel.
#include <cstring>

#include "common/bmp_decoder.h"
#include "common/byte_reader.h"

namespace common {
namespace {

using platform::Failure;
using platform::Status;

// decodeRow copies a 24-bit row into ColorPixel with memcpy, which works only when a pixel is
// exactly three bytes with no padding.
static_assert(sizeof(ColorPixel) == 3, "a row of 24-bit pixel data is copied into ColorPixel");

constexpr const char* kNotInPalette = "a pixel names a colour that the palette does not hold";

// Index of pixel `column` in a row of `bits`-bit indices, the leftmost pixel in the high bits.
template <int bits>
std::size_t indexAt(const std::uint8_t* row, std::size_t column) {
    constexpr std::size_t perByte = 8 / bits;
    constexpr unsigned mask = (1u << bits) - 1;
    // With 4 bits, column 3 gives place 0, the low half of byte 1; with 1 bit, column 0 gives
    // place 7, the highest bit of byte 0.
    const std::size_t place = perByte - 1 - column % perByte;
    return (row[column / perByte] >> (place * bits)) & mask;
}

template <int bits>
bool decodeIndexedRow(const std::uint8_t* row, std::size_t width,
                      const std::vector<ColorPixel>& palette, ColorPixel* out) {
    const std::size_t entries = palette.size();
    for (std::size_t column = 0; column < width; ++column) {
        const std::size_t index = indexAt<bits>(row, column);
        // An index the palette lacks, say 9 with 8 entries, stops the row at once; decodeBmpRows
        // reports the false as kNotInPalette.
        if (index >= entries) {
            return false;
        }
        out[column] = palette[index];
    }
    return true;
}

bool decodePaletteRow(const BmpLayout& layout, const std::uint8_t* row, ColorPixel* out) {
    const auto width = static_cast<std::size_t>(layout.width);
    switch (layout.bitCount) {
        case 1:
            return decodeIndexedRow<1>(row, width, layout.palette, out);
        case 4:
            return decodeIndexedRow<4>(row, width, layout.palette, out);
        default:
            // Any bit count other than 1 or 4 is read as one index per byte.
            return decodeIndexedRow<8>(row, width, layout.palette, out);
    }
}

// A channel of fewer than 8 bits spreads over 0..255 with rounding (31 becomes 255, 1 becomes
// 8); a wider one keeps its 8 highest bits.
std::uint8_t channel(std::uint32_t pixel, const BitField& field) {
    // A field with no bits yields 0 for its channel, which also keeps top from being 0 in the
    // division below.
    if (field.bits == 0) {
        return 0;
    }
    const std::uint32_t value = (pixel & field.mask) >> field.shift;
    if (field.bits >= 8) {
        // For example, a 10-bit value of 1023 shifts right by 2 to 255.
        return static_cast<std::uint8_t>(value >> (field.bits - 8));
    }
    const std::uint32_t top = (1u << field.bits) - 1;
    // Adding half of top rounds to the nearest step: with 5 bits, 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

void decodeBitFieldRow(const BmpLayout& layout, const std::uint8_t* row, ColorPixel* out) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto& [blue, green, red] = layout.fields;
    // Any bit count other than 32 is read as 16-bit pixels.
    const bool wide = layout.bitCount == 32;
    for (std::size_t column = 0; column < width; ++column) {
        const std::uint32_t pixel =
            wide ? loadLittleEndian32(row + 4 * column) : loadLittleEndian16(row + 2 * column);
        out[column] = {channel(pixel, blue), channel(pixel, green), channel(pixel, red)};
    }
}

void decodeBlueGreenRedXRow(std::size_t width, const std::uint8_t* row, ColorPixel* out) {
    for (std::size_t column = 0; column < width; ++column) {
        out[column] = {row[4 * column], row[4 * column + 1], row[4 * column + 2]};
    }
}

bool decodeRow(const BmpLayout& layout, const std::uint8_t* row, ColorPixel* out) {
    const auto width = static_cast<std::size_t>(layout.width);
    switch (layout.encoding) {
        case BmpEncoding::kBlueGreenRed:
            // The stored bytes already lie in ColorPixel's order, so a whole row is a single copy.
            std::memcpy(out, row, 3 * width);
            return true;
        case BmpEncoding::kBlueGreenRedX:
            decodeBlueGreenRedXRow(width, row, out);
            return true;
        case BmpEncoding::kBitFields:
            decodeBitFieldRow(layout, row, out);
            return true;
        case BmpEncoding::kPalette:
            return decodePaletteRow(layout, row, out);
        case BmpEncoding::kRunLength8:
        case BmpEncoding::kRunLength4:
            // Run-length pictures are not stored as rows; decodeBmpRunLength decodes them, and
            // here they fall through to false.
            break;
    }
    return false;
}

}  // namespace

Status decodeBmpRows(const BmpLayout& layout, std::span<const std::uint8_t> rows,
                     std::int32_t firstRow, RasterImage& image) {
    // A zero stride would divide by zero on the next line, and a picture of another size would let
    // rows land outside it.
    if (layout.rowStride == 0 || image.width() != layout.width || image.height() != layout.height) {
        return Failure{"rows decoded into a picture of another layout"};
    }
    // Bytes short of a full stride at the end are ignored: 10 bytes with a stride of 4 give 2
    // rows.
    const std::size_t count = rows.size() / layout.rowStride;
    // firstRow counts stored rows; with height 100 and firstRow 90, at most 10 rows fit.
    if (firstRow < 0 || count > static_cast<std::size_t>(layout.height - firstRow)) {
        return Failure{"more rows than the picture has"};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto stored = firstRow + static_cast<std::int32_t>(i);
        // A top-down file is flipped: with height 4, stored row 0 lands in image row 3; otherwise
        // stored and image rows match.
        const std::int32_t row = layout.topDown ? layout.height - 1 - stored : stored;
        // The first failing row stops the loop, and the rows before it stay written into the
        // image.
        if (!decodeRow(layout, rows.data() + i * layout.rowStride, image.row(row))) {
            return Failure{kNotInPalette};
        }
    }
    return {};
}

}  // namespace common
