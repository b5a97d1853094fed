// BMP decoding on bytes: no file and no operating system, so the fuzzers and the tests reach
// every line of it with bytes held in memory.
//
// Reads what GIS and paint programs write: 1, 4 and 8 bits through a palette (4-byte entries,
// or the 3-byte entries of the 12-byte OS/2 header), 16 and 32 bits in the default layouts or
// with bit fields, 24 bits, rows stored bottom-up or top-down, run lengths of 8-bit and of
// 4-bit indices, info headers of 12 and of 40 bytes or more (the 52, 56, 108 and 124-byte
// forms), and gap bytes before the pixel data. Colours come out exact: a palette entry as it
// is, a bit field of fewer than 8 bits scaled to 0..255 with rounding, so every class keeps
// one colour.
//
// Refuses, with the reason: a file that is not a BMP or ends inside its headers; a picture
// without pixels, or of more than 2^31 pixels (the most "SequenceMap.dat" can number);
// compressions other than none, run lengths and bit fields (JPEG and PNG inside a BMP are
// refused, not read as rows); run lengths on another depth or stored top-down; bit fields
// that are not one run of bits; pixel data that starts inside the headers; fewer pixel rows
// than the header announces (the byte where the file ends is named); run-length data that claims
// more than 128 pixels a byte (a few bytes that would make a gigabyte picture), runs past the end
// of their row or picture, and run-length data that ends before its picture; a pixel that names a
// colour the palette does not hold.
//
// The size field of the file header is never read: a file of more than 4 GB cannot state its
// size there, so the dimensions and the length of the file decide what the file holds.
//
// Stages, each usable on its own: decodeBmpHeader reads the headers, the palette and the bit
// fields into a BmpLayout; decodeBmpRows decodes any number of whole stored rows (a caller may
// feed a few rows at a time from a read buffer); decodeBmpRunLength decodes run-length data.
// decodeBmp runs them all on the bytes of a whole file.
//
// Cost: rows of 24 bits are copied as they are, the other layouts decoded a row at a time
// without a call per pixel; no memory beyond the picture itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/raster_image.h"
#include "platform/result.h"

namespace common {

// How the pixel data stores a pixel.
enum class BmpEncoding {
    kPalette,        // 1, 4 or 8-bit indices into the palette
    kBlueGreenRed,   // 24 bits: blue, green, red
    kBlueGreenRedX,  // 32 bits: blue, green, red and a byte without meaning
    kBitFields,      // 16 or 32 bits split by masks
    kRunLength8,     // runs of 8-bit indices
    kRunLength4,     // runs of 4-bit indices
};

// One colour channel of a bit-field pixel: (pixel & mask) >> shift, `bits` wide.
struct BitField {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// What the headers say about the pixel data, checked against the length of the file.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows, always above 0
    bool topDown = false;     // the first stored row is the top row of the picture
    std::int32_t bitCount = 0;
    BmpEncoding encoding = BmpEncoding::kBlueGreenRed;
    std::uint64_t pixelDataOffset = 0;
    std::uint64_t pixelDataSize = 0;  // bytes from the offset that the pixels occupy
    std::size_t rowStride = 0;        // bytes of a stored row, padding included; 0 for runs
    std::vector<ColorPixel> palette;  // the entries the file holds, at most 256
    std::array<BitField, 3> fields;   // blue, green, red; only for kBitFields

    bool runLength() const {
        return encoding == BmpEncoding::kRunLength8 || encoding == BmpEncoding::kRunLength4;
    }
};

// The number of bytes from the start of a file that decodeBmpHeader needs, given the first
// bytes of the file (at least 14 to learn more than that) and its length.
std::uint64_t bmpHeaderLength(std::span<const std::uint8_t> first, std::uint64_t fileSize);

// Reads the headers from `start`, the first bytes of a file of `fileSize` bytes (at least
// bmpHeaderLength of them), and checks that the file can hold the pixel data they announce.
platform::Result<BmpLayout> decodeBmpHeader(std::span<const std::uint8_t> start,
                                            std::uint64_t fileSize);

// Makes `image` layout.width x layout.height pixels, keeping its memory when the picture fits
// in it; fails when there is not enough memory for the picture.
platform::Status sizePicture(const BmpLayout& layout, RasterImage& image);

// Decodes whole stored rows of an uncompressed picture: `rows` holds the stored rows
// firstRow, firstRow + 1, ... (counted in file order), rowStride bytes each. `image` is
// already layout.width x layout.height; the rows land where the picture has them, row 0 at
// the bottom.
platform::Status decodeBmpRows(const BmpLayout& layout, std::span<const std::uint8_t> rows,
                               std::int32_t firstRow, RasterImage& image);

// Decodes the run-length pixel data `data` (from the pixel data offset to the end of the
// file) into `image`, already layout.width x layout.height. Pixels the runs skip take the
// colour of palette entry 0.
platform::Status decodeBmpRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                                    RasterImage& image);

// Decodes the BMP file whose bytes are `file` into `image`, reusing its memory. On failure
// `image` is empty.
platform::Status decodeBmp(std::span<const std::uint8_t> file, RasterImage& image);

}  // namespace common
