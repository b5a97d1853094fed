// The header stage of the BMP decoder: file header, info header, bit fields and palette, and
// the checks that the file can hold what they announce.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "common/bmp_decoder.h"
#include "common/byte_reader.h"
#include "common/map_size_limit.h"

namespace common {
namespace {

using platform::Failure;
using platform::Result;
using platform::Status;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the OS/2 form: 16-bit sizes, 3-byte palette
constexpr std::uint32_t kInfoHeaderSize = 40;  // every later form extends this one
constexpr std::size_t kMaskOffset = 54;        // red, green and blue masks, 4 bytes each

// A run of 255 pixels takes two bytes; a file that claims more skips pixels with escapes, or
// ends before its picture does.
constexpr std::uint64_t kMaxPixelsPerRunByte = 128;

// Compression codes of the info header.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

constexpr const char* kCutShort = "the file ends inside its headers";

// The raw header fields, before any of them is trusted.
struct HeaderFields {
    std::uint64_t dataOffset = 0;
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative for rows stored top-down
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t coloursUsed = 0;
};

Result<HeaderFields> readFields(const ByteReader& bytes) {
    auto signature = bytes.u16(0);
    if (!signature) {
        return Failure{kCutShort};
    }
    if (*signature != ('B' | 'M' << 8)) {
        return Failure{"the file is not a BMP picture"};
    }
    HeaderFields fields;
    auto dataOffset = bytes.u32(10);
    auto infoSize = bytes.u32(14);
    if (!dataOffset || !infoSize) {
        return Failure{kCutShort};
    }
    fields.dataOffset = *dataOffset;
    fields.infoSize = *infoSize;
    if (fields.infoSize == kCoreHeaderSize) {
        auto width = bytes.u16(18);
        auto height = bytes.u16(20);
        auto bitCount = bytes.u16(24);
        if (!bitCount) {
            return Failure{kCutShort};
        }
        fields.width = *width;
        fields.height = *height;
        fields.bitCount = *bitCount;
        return fields;
    }
    if (fields.infoSize < kInfoHeaderSize) {
        return Failure{"the info header of " + std::to_string(fields.infoSize) +
                       " bytes has no known form"};
    }
    auto width = bytes.i32(18);
    auto height = bytes.i32(22);
    auto bitCount = bytes.u16(28);
    auto compression = bytes.u32(30);
    auto coloursUsed = bytes.u32(46);
    if (!coloursUsed) {
        return Failure{kCutShort};
    }
    fields.width = *width;
    fields.height = *height;
    fields.bitCount = *bitCount;
    fields.compression = *compression;
    fields.coloursUsed = *coloursUsed;
    return fields;
}

Status checkSize(const HeaderFields& fields, BmpLayout& layout) {
    const std::int64_t rows = std::abs(fields.height);
    if (fields.width < 0 || fields.height == INT32_MIN) {
        return Failure{"the header gives a negative size"};
    }
    if (fields.width == 0 || rows == 0) {
        return Failure{"the picture has no pixels"};
    }
    if (Status fits = checkMapPixels(fields.width, rows); !fits) {
        return fits;
    }
    layout.width = static_cast<std::int32_t>(fields.width);
    layout.height = static_cast<std::int32_t>(rows);
    layout.topDown = fields.height < 0;
    layout.bitCount = static_cast<std::int32_t>(fields.bitCount);
    return {};
}

Result<BmpEncoding> chooseEncoding(const HeaderFields& fields) {
    const std::uint32_t bits = fields.bitCount;
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    switch (fields.compression) {
        case kUncompressed:
            if (indexed) {
                return BmpEncoding::kPalette;
            }
            if (bits == 24) {
                return BmpEncoding::kBlueGreenRed;
            }
            if (bits == 32) {
                return BmpEncoding::kBlueGreenRedX;
            }
            if (bits == 16) {
                return BmpEncoding::kBitFields;  // the default 5-5-5 fields
            }
            return Failure{"a depth of " + std::to_string(bits) + " bits per pixel"};
        case kRunLength8:
        case kRunLength4: {
            const std::uint32_t runBits = fields.compression == kRunLength8 ? 8 : 4;
            if (bits != runBits) {
                return Failure{"run lengths of " + std::to_string(runBits) + "-bit indices on " +
                               std::to_string(bits) + " bits per pixel"};
            }
            return runBits == 8 ? BmpEncoding::kRunLength8 : BmpEncoding::kRunLength4;
        }
        case kBitFields:
        case kAlphaBitFields:
            if (bits != 16 && bits != 32) {
                return Failure{"bit fields on " + std::to_string(bits) + " bits per pixel"};
            }
            return BmpEncoding::kBitFields;
        default:
            return Failure{"the compression " + std::to_string(fields.compression) +
                           " (JPEG, PNG or unknown) is not supported"};
    }
}

Result<BitField> bitField(std::uint32_t mask, std::int32_t bitCount) {
    BitField field;
    if (mask == 0) {
        return field;  // the channel is 0 throughout
    }
    field.mask = mask;
    field.shift = std::countr_zero(mask);
    field.bits = std::popcount(mask);
    const std::uint64_t run = std::uint64_t{mask} >> field.shift;
    if ((run & (run + 1)) != 0 || (bitCount == 16 && mask > 0xFFFF)) {
        return Failure{"a bit-field mask that is not one run of bits within the pixel"};
    }
    return field;
}

// The masks stand at byte 54 whether they end the 40-byte header or lie inside a larger one.
// Without bit fields a 16-bit pixel is 5-5-5 and a 32-bit pixel blue, green, red, unused.
Status readBitFields(const ByteReader& bytes, const HeaderFields& fields, BmpLayout& layout) {
    std::array<std::uint32_t, 3> masks = {0x001F, 0x03E0, 0x7C00};  // blue, green, red
    if (fields.compression == kBitFields || fields.compression == kAlphaBitFields) {
        auto red = bytes.u32(kMaskOffset);
        auto green = bytes.u32(kMaskOffset + 4);
        auto blue = bytes.u32(kMaskOffset + 8);
        if (!blue) {
            return Failure{kCutShort};
        }
        masks = {*blue, *green, *red};
    }
    for (std::size_t channel = 0; channel < 3; ++channel) {
        auto field = bitField(masks[channel], layout.bitCount);
        if (!field) {
            return Failure{field.reason()};
        }
        layout.fields[channel] = *field;
    }
    if (layout.bitCount == 32 && masks == std::array<std::uint32_t, 3>{0xFF, 0xFF00, 0xFF0000}) {
        layout.encoding = BmpEncoding::kBlueGreenRedX;  // the common layout, decoded faster
    }
    return {};
}

// Where the headers end: after the info header, and after masks that follow a 40-byte one.
std::uint64_t headersEnd(const HeaderFields& fields) {
    std::uint64_t end = kFileHeaderSize + std::uint64_t{fields.infoSize};
    if (fields.compression == kBitFields) {
        end = std::max<std::uint64_t>(end, kMaskOffset + 12);
    } else if (fields.compression == kAlphaBitFields) {
        end = std::max<std::uint64_t>(end, kMaskOffset + 16);
    }
    return end;
}

// The palette lies between the headers and the pixel data; entries the file announces but
// does not hold there are left out, and a pixel that names one is refused when it is decoded.
Status readPalette(const ByteReader& bytes, const HeaderFields& fields, BmpLayout& layout) {
    if (layout.bitCount > 8) {
        return {};
    }
    const bool core = fields.infoSize == kCoreHeaderSize;
    const std::uint64_t entrySize = core ? 3 : 4;
    const std::uint64_t possible = std::uint64_t{1} << layout.bitCount;
    if (fields.coloursUsed > 256) {
        return Failure{"a palette of " + std::to_string(fields.coloursUsed) + " colours"};
    }
    std::uint64_t entries = fields.coloursUsed == 0 ? possible : fields.coloursUsed;
    const std::uint64_t start = headersEnd(fields);
    entries = std::min(entries, (fields.dataOffset - start) / entrySize);
    if (!bytes.fits(start, entries * entrySize)) {
        return Failure{kCutShort};
    }
    layout.palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = start + i * entrySize;
        layout.palette[i] = {*bytes.u8(at), *bytes.u8(at + 1), *bytes.u8(at + 2)};
    }
    return {};
}

// Uncompressed rows must all be in the file; run-length data can hold at most
// kMaxPixelsPerRunByte pixels a byte, so a few bytes never claim a gigabyte picture.
Status checkPixelData(const HeaderFields& fields, std::uint64_t fileSize, BmpLayout& layout) {
    if (fields.dataOffset < headersEnd(fields)) {
        return Failure{"the pixel data starts inside the headers"};
    }
    if (fields.dataOffset > fileSize) {
        return Failure{"the pixel data starts after the end of the file"};
    }
    const std::uint64_t pixels = std::uint64_t(layout.width) * std::uint64_t(layout.height);
    const std::uint64_t available = fileSize - fields.dataOffset;
    if (layout.runLength()) {
        if (layout.topDown) {
            return Failure{"run-length data stored top-down"};
        }
        if (pixels > kMaxPixelsPerRunByte * available) {
            return Failure{"the run-length data is too short for the picture it claims"};
        }
        layout.pixelDataSize = available;
        return {};
    }
    const std::uint64_t rowBits = std::uint64_t(layout.width) * std::uint64_t(layout.bitCount);
    layout.rowStride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    layout.pixelDataSize = layout.rowStride * std::uint64_t(layout.height);
    if (layout.pixelDataSize > available) {
        return Failure{"the file is truncated at byte " + std::to_string(fileSize) +
                       ": its pixel rows end at byte " +
                       std::to_string(fields.dataOffset + layout.pixelDataSize)};
    }
    return {};
}

}  // namespace

std::uint64_t bmpHeaderLength(std::span<const std::uint8_t> first, std::uint64_t fileSize) {
    auto dataOffset = ByteReader(first).u32(10);
    if (!dataOffset) {
        return std::min<std::uint64_t>(fileSize, kFileHeaderSize);
    }
    return std::min<std::uint64_t>(fileSize, std::max<std::uint64_t>(*dataOffset, 14 + 4));
}

Result<BmpLayout> decodeBmpHeader(std::span<const std::uint8_t> start, std::uint64_t fileSize) {
    const ByteReader bytes(start);
    auto fields = readFields(bytes);
    if (!fields) {
        return Failure{fields.reason()};
    }
    BmpLayout layout;
    layout.pixelDataOffset = fields->dataOffset;
    if (Status size = checkSize(*fields, layout); !size) {
        return Failure{size.reason()};
    }
    auto encoding = chooseEncoding(*fields);
    if (!encoding) {
        return Failure{encoding.reason()};
    }
    layout.encoding = *encoding;
    if (Status checked = checkPixelData(*fields, fileSize, layout); !checked) {
        return Failure{checked.reason()};
    }
    if (layout.encoding == BmpEncoding::kBitFields) {
        if (Status read = readBitFields(bytes, *fields, layout); !read) {
            return Failure{read.reason()};
        }
    }
    if (Status read = readPalette(bytes, *fields, layout); !read) {
        return Failure{read.reason()};
    }
    return layout;
}

}  // namespace common
