/*
 * Checks the BMP decoder on bytes held in memory. Reference letters written by the test helpers in
 * every storage variant must decode pixel for pixel. Hand-made 40-byte headers drive runs, narrow
 * bit fields and the size limits. A table of damaged or unsupported files must each be refused
 * with a reason and leave the image empty. The last test feeds the row stage two stored rows at a
 * time.
 */
#include "common/bmp_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::BmpOptions;
using testing_support::BmpStorage;
using testing_support::TestMap;
using Bytes = std::vector<std::uint8_t>;

constexpr ColorPixel kRed{0, 0, 255};
constexpr ColorPixel kGreen{0, 255, 0};
constexpr ColorPixel kBlue{255, 0, 0};
constexpr ColorPixel kWhite{255, 255, 255};

// A red "F" on blue with a green and a white dot, 7 pixels wide: no symmetry, so a flipped row
// order, a mirrored row or swapped colour bytes show at once, and an odd width leaves padding
// in every row of every depth. Intensities 0 and 255 only, which every depth holds exactly.
TestMap letterF() {
    // The text lists rows from the top, so its last line is row 0, with the F's foot at column 1
    // and the green dot at column 5, as the next test checks.
    return testing_support::mapFromText(
        {
            ".......",
            ".FFFF..",
            ".F....w",
            ".FFF...",
            ".F...g.",
        },
        {{'F', kRed}, {'.', kBlue}, {'g', kGreen}, {'w', kWhite}});
}

// The same "F" in two colours, for one bit a pixel.
TestMap twoColourF() {
    // Six columns and two colours, since a 1-bit palette holds only two entries.
    return testing_support::mapFromText({"......", ".FFFF.", ".F....", ".FFF..", ".F...."},
                                        {{'F', kRed}, {'.', kBlue}});
}

void expectSamePicture(const RasterImage& image, const TestMap& map) {
    // Sizes are asserted first so the loop never reads past map.pixels, which holds row r from
    // index r × width.
    ASSERT_EQ(image.width(), map.width);
    ASSERT_EQ(image.height(), map.height);
    for (std::int32_t r = 0; r < map.height; ++r) {
        for (std::int32_t c = 0; c < map.width; ++c) {
            const ColorPixel& expected = map.pixels[static_cast<std::size_t>(r * map.width + c)];
            ASSERT_EQ(image.pixel(c, r), expected) << "column " << c << ", row " << r;
        }
    }
}

platform::Status decode(const Bytes& bytes, RasterImage& image) {
    return decodeBmp(bytes, image);
}

// Every variant a GIS or paint program writes decodes to the pixels of the reference picture.
TEST(BmpDecoder, EveryVariantDecodesToTheReferencePicture) {
    struct Case {
        const char* what;
        BmpOptions options;
        // Set for the 1-bit cases, which need the two-colour letter.
        bool twoColours = false;
    };
    // Fields a case leaves out keep their BmpOptions defaults, so each label names only what its
    // case changes.
    const Case cases[] = {
        {"24 bits", {}},
        {"24 bits, rows from the top", {.topDown = true}},
        {"24 bits, 108-byte header", {.infoHeaderSize = 108}},
        {"24 bits, 124-byte header and a gap", {.infoHeaderSize = 124, .gapBytes = 6}},
        {"24 bits, OS/2 header", {.infoHeaderSize = 12}},
        {"32 bits", {.bitCount = 32}},
        {"32 bits, rows from the top", {.bitCount = 32, .topDown = true}},
        {"32 bits, bit fields", {.bitCount = 32, .storage = BmpStorage::kBitFields}},
        {"32 bits, bit fields in a 124-byte header",
         {.bitCount = 32, .infoHeaderSize = 124, .storage = BmpStorage::kBitFields}},
        {"16 bits, 5-5-5", {.bitCount = 16}},
        {"16 bits, 5-6-5 bit fields", {.bitCount = 16, .storage = BmpStorage::kBitFields}},
        {"16 bits, 5-6-5 bit fields, rows from the top",
         {.bitCount = 16, .topDown = true, .storage = BmpStorage::kBitFields}},
        {"8 bits", {.bitCount = 8}},
        {"8 bits, rows from the top", {.bitCount = 8, .topDown = true}},
        {"8 bits, OS/2 header", {.bitCount = 8, .infoHeaderSize = 12}},
        {"8 bits, runs", {.bitCount = 8, .storage = BmpStorage::kRunLength}},
        {"8 bits, stretches", {.bitCount = 8, .storage = BmpStorage::kRunLengthStretch}},
        {"4 bits", {.bitCount = 4}},
        {"4 bits, rows from the top", {.bitCount = 4, .topDown = true}},
        {"4 bits, runs", {.bitCount = 4, .storage = BmpStorage::kRunLength}},
        {"4 bits, stretches", {.bitCount = 4, .storage = BmpStorage::kRunLengthStretch}},
        {"1 bit", {.bitCount = 1}, true},
        {"1 bit, rows from the top", {.bitCount = 1, .topDown = true}, true},
        {"1 bit, OS/2 header", {.bitCount = 1, .infoHeaderSize = 12}, true},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the case's label on every failure. ASSERT leaves the test at the first
        // failing case, so later variants go unchecked until it passes.
        SCOPED_TRACE(c.what);
        const TestMap map = c.twoColours ? twoColourF() : letterF();
        RasterImage image;
        platform::Status decoded = decode(testing_support::bmpBytes(map, c.options), image);
        ASSERT_TRUE(decoded) << decoded.reason();
        expectSamePicture(image, map);
    }
}

TEST(BmpDecoder, RowZeroIsTheBottomRowAndBytesAreBlueGreenRed) {
    RasterImage image;
    ASSERT_TRUE(decode(testing_support::bmpBytes(letterF()), image));
    EXPECT_EQ(image.pixel(1, 0), kRed);    // the stem's foot, bottom left
    EXPECT_EQ(image.pixel(5, 0), kGreen);  // the dot right of the foot
    EXPECT_EQ(image.pixel(6, 2), kWhite);
    // Three distinct byte values in one pixel make any swap of channels show, which the letter's 0
    // and 255 intensities cannot.
    const TestMap exact{1, 1, {ColorPixel{0x10, 0x20, 0x30}}};
    ASSERT_TRUE(decode(testing_support::bmpBytes(exact), image));
    EXPECT_EQ(image.pixel(0, 0), (ColorPixel{0x10, 0x20, 0x30}));
}

// The fourth byte of a 32-bit pixel (alpha, or nothing) never changes a class.
TEST(BmpDecoder, IgnoresTheFourthByteOfA32BitPixel) {
    const TestMap map = letterF();
    Bytes bytes = testing_support::bmpBytes(map, {.bitCount = 32});
    // Pixel data is the last 4 bytes per pixel, since 32-bit rows need no padding, and + 3 reaches
    // the fourth byte. For the 7 × 5 letter that is 35 pixels in the last 140 bytes, starting 137
    // bytes before the end.
    for (std::size_t i = bytes.size() - 4 * map.pixels.size() + 3; i < bytes.size(); i += 4) {
        // i × 37 varies the byte from pixel to pixel.
        bytes[i] = static_cast<std::uint8_t>(i * 37);
    }
    RasterImage image;
    ASSERT_TRUE(decode(bytes, image));
    expectSamePicture(image, map);
}

// A 40-byte info header, `afterHeader` (palette or masks), then `pixelData`.
Bytes handMadeBmp(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                  std::uint32_t compression, const Bytes& afterHeader, const Bytes& pixelData,
                  std::uint32_t paletteSize = 0) {
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The palette or masks
    // follow them, then the pixels.
    const std::size_t dataOffset = 54 + afterHeader.size();
    Bytes bytes(dataOffset + pixelData.size());
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The size field is filled in even though the decoder never reads it.
    storeLittleEndian32(static_cast<std::uint32_t>(bytes.size()), &bytes[2]);
    storeLittleEndian32(static_cast<std::uint32_t>(dataOffset), &bytes[10]);
    storeLittleEndian32(std::uint32_t{40}, &bytes[14]);
    storeLittleEndian32(width, &bytes[18]);
    storeLittleEndian32(height, &bytes[22]);
    storeLittleEndian16(1, &bytes[26]);
    storeLittleEndian16(bitCount, &bytes[28]);
    storeLittleEndian32(compression, &bytes[30]);
    storeLittleEndian32(paletteSize, &bytes[46]);
    std::copy(afterHeader.begin(), afterHeader.end(), bytes.begin() + 54);
    std::copy(pixelData.begin(), pixelData.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset));
    return bytes;
}

// Palette entries blue, green, red, unused: red, blue, green.
const Bytes kThreeColours = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};

// Jumps skip pixels, which show palette entry 0; a stretch of an odd byte count is padded.
TEST(BmpDecoder, RunsJumpAndSkippedPixelsTakeTheFirstColour) {
    const Bytes runs = {
        1, 2,           // bottom row: one green,
        0, 2, 1, 1,     // a jump one right and one up: the rest of the row is skipped,
        0, 3, 1, 2, 1,  // then blue, green, blue stored one by one,
        0,              // padding to an even length,
        0, 1,           // end of picture
    };
    RasterImage image;
    // Width 5, height 2, 8 bits, compression 1 (8-bit runs) and a palette count of 3.
    platform::Status decoded = decode(handMadeBmp(5, 2, 8, 1, kThreeColours, runs, 3), image);
    ASSERT_TRUE(decoded) << decoded.reason();
    // Traced: the bottom row gets green at column 0 and red for its four skipped pixels. The jump
    // from column 1 lands at column 2 of the top row, leaving columns 0 and 1 red before blue,
    // green, blue.
    expectSamePicture(image, testing_support::mapFromText(
                                 {"rrbgb", "grrrr"}, {{'r', kRed}, {'g', kGreen}, {'b', kBlue}}));
}

// A 16-bit channel of 5 bits spreads over 0..255 with rounding: 1 -> 8, 16 -> 132, 30 -> 247.
TEST(BmpDecoder, NarrowBitFieldsScaleWithRounding) {
    // Each 16-bit pixel holds one 5-bit value in its low bits, which is blue in the default 5-5-5
    // layout. Three 2-byte pixels make 6 bytes, and the last two zeros pad the row to 8.
    const Bytes pixels = {0x01, 0x00, 0x10, 0x00, 0x1E, 0x00, 0x00, 0x00};
    RasterImage image;
    ASSERT_TRUE(decode(handMadeBmp(3, 1, 16, 0, {}, pixels), image));
    // The expected values are value × 255 / 31 rounded: 8.23, 131.6 and 246.8.
    EXPECT_EQ(image.pixel(0, 0), (ColorPixel{8, 0, 0}));
    EXPECT_EQ(image.pixel(1, 0), (ColorPixel{132, 0, 0}));
    EXPECT_EQ(image.pixel(2, 0), (ColorPixel{247, 0, 0}));
}

// Takes the bytes by value and patches a little-endian field in the copy; at() throws rather than
// write past the end.
Bytes withField32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    storeLittleEndian32(value, &bytes.at(offset));
    return bytes;
}

Bytes withField16(Bytes bytes, std::size_t offset, std::uint16_t value) {
    storeLittleEndian16(value, &bytes.at(offset));
    return bytes;
}

// The first `length` bytes, as a file cut short would hold them.
Bytes cut(const Bytes& bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

// Every refusal of the readers that came before, on bytes, with a reason for each.
TEST(BmpDecoder, RefusesWhatCannotBeAPictureOrIsNotAllThere) {
    const Bytes whole = testing_support::bmpBytes(letterF());
    const Bytes palette8 = testing_support::bmpBytes(letterF(), {.bitCount = 8});
    // i × 29 + 7 wraps in a byte, and the first two bytes, 7 and 36, are not the BM signature.
    Bytes garbage(200);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<std::uint8_t>(i * 29 + 7);
    }
    // Found by the fuzzer: 4 bytes of runs claiming 16777220 x 14 pixels took 2 GB.
    const Bytes fuzzedRuns = {
        0x42, 0x4d, 0x4e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,
        0x28, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x0e, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x05,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4e, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x01};
    // Patched offsets follow the 40-byte info header: 10 data offset, 14 header size, 18 and 22
    // width and height, 28 depth, 30 compression (1 and 2 runs of 8 and 4 bits, 3 bit fields, 4
    // JPEG, 5 PNG), 46 palette count. The letter is 5 rows high, so width 2^31 − 1 exceeds 2^31
    // pixels.
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The run cases are 3 pixels wide: {4, 0, ...} runs four pixels in a row of three, {0, 2, 0,
    // 3} jumps three rows up in a picture of two, {3, 0} fills one of two rows and stops, {0, 3,
    // 0, 1} announces three indices and holds two, and {3, 5} names entry 5 of three. 16000 ×
    // 16000 is 256 million pixels from 8 bytes, and Bytes(1024) is a full 256-entry palette.
    const Case cases[] = {
        {"empty file", {}},
        {"10 bytes", cut(whole, 10)},
        {"headers only", cut(whole, 54)},
        {"header cut inside the info header", cut(whole, 30)},
        {"pixel data cut short", cut(whole, whole.size() - 1)},
        {"garbage", garbage},
        {"not a BMP signature", withField16(whole, 0, 0x4947)},
        {"width 0", withField32(whole, 18, 0)},
        {"height 0", withField32(whole, 22, 0)},
        {"negative width", withField32(whole, 18, static_cast<std::uint32_t>(-7))},
        {"height -2^31", withField32(whole, 22, 0x80000000)},
        {"width 2^31 - 1", withField32(whole, 18, 0x7FFFFFFF)},
        {"65536 x 65536: the product wraps to 0 in 32 bits",
         withField32(withField32(whole, 18, 0x10000), 22, 0x10000)},
        {"65536 x 32769 pixels, one row more than any map",
         withField32(withField32(whole, 18, 65536), 22, 32769)},
        {"rows the file does not hold", handMadeBmp(16000, 16000, 24, 0, {}, {1, 2, 3, 4})},
        {"depth 0", withField16(whole, 28, 0)},
        {"depth 7", withField16(whole, 28, 7)},
        {"depth 64", withField16(whole, 28, 64)},
        {"JPEG compression", withField32(whole, 30, 4)},
        {"PNG compression", withField32(whole, 30, 5)},
        {"compression 99", withField32(whole, 30, 99)},
        {"8-bit runs on 24 bits", withField32(whole, 30, 1)},
        {"4-bit runs on 8 bits", withField32(palette8, 30, 2)},
        {"bit fields on 24 bits", withField32(whole, 30, 3)},
        {"runs stored top-down",
         testing_support::bmpBytes(
             letterF(), {.bitCount = 8, .topDown = true, .storage = BmpStorage::kRunLength})},
        {"a bit-field mask with a hole",
         withField32(testing_support::bmpBytes(letterF(),
                                               {.bitCount = 32, .storage = BmpStorage::kBitFields}),
                     54, 0xF0F00000)},
        {"pixel data inside the headers", withField32(whole, 10, 20)},
        {"pixel data offset one byte too far", withField32(whole, 10, 55)},
        {"pixel data offset past the end", withField32(whole, 10, 0xFFFFFF00)},
        {"info header of 2^32 - 1 bytes", withField32(whole, 14, 0xFFFFFFFF)},
        {"info header of 20 bytes", withField32(whole, 14, 20)},
        {"8-bit palette of 257 colours", withField32(palette8, 46, 257)},
        {"a pixel beyond the palette", withField32(palette8, 46, 2)},
        {"8 bytes of runs for 256 million pixels",
         handMadeBmp(16000, 16000, 8, 1, Bytes(1024), {255, 1, 255, 1, 0, 0, 0, 1})},
        {"more run-length pixels than the runs hold, fuzzed", fuzzedRuns},
        {"a run past the end of its row", handMadeBmp(3, 2, 8, 1, kThreeColours, {4, 0, 0, 1}, 3)},
        {"a stretch past the end of its row",
         handMadeBmp(3, 1, 8, 1, kThreeColours, {0, 4, 0, 0, 0, 0, 0, 1}, 3)},
        {"a jump out of the picture",
         handMadeBmp(3, 2, 8, 1, kThreeColours, {0, 2, 0, 3, 0, 1}, 3)},
        {"runs that end before the picture", handMadeBmp(3, 2, 8, 1, kThreeColours, {3, 0}, 3)},
        {"a stretch cut short", handMadeBmp(3, 2, 8, 1, kThreeColours, {0, 3, 0, 1}, 3)},
        {"a run beyond the palette", handMadeBmp(3, 1, 8, 1, kThreeColours, {3, 5, 0, 1}, 3)},
        {"a run-length picture without a palette", handMadeBmp(3, 1, 8, 1, {}, {3, 0, 0, 1}, 0)},
    };
    // EXPECT rather than ASSERT lets every case run and report. Each case must fail with a reason
    // and leave the image 0 × 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RasterImage image;
        platform::Status decoded = decode(c.bytes, image);
        EXPECT_FALSE(decoded);
        if (!decoded) {
            EXPECT_FALSE(decoded.reason().empty());
        }
        EXPECT_EQ(image.width(), 0);
        EXPECT_EQ(image.height(), 0);
    }
}

// Headers of huge maps on 54 bytes: the reason names the limit, or the byte where the file ends
// and the byte where its rows would, which lies beyond 4 GB (the size field of the file header
// cannot hold it and is not read).
TEST(BmpDecoder, AHugeOrCutShortPictureIsRefusedWithTheLimitOrTheByte) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        std::uint16_t bitCount;
        const char* reason;
    };
    // Traced for the first case: a 24-bit row of 65536 pixels is 196608 bytes, already a multiple
    // of 4, and 32768 such rows plus 54 header bytes end at 6442450998. 46341² = 2147488281 just
    // exceeds 2^31 = 2147483648, while 46340 rows of 139020 bytes end at 6442186854.
    const Case cases[] = {
        {"65536 x 32768: 2^31 pixels, the most a map may have", 65536, 32768, 24,
         "the file is truncated at byte 54: its pixel rows end at byte 6442450998"},
        {"46340 x 46340, within the limit", 46340, 46340, 24,
         "the file is truncated at byte 54: its pixel rows end at byte 6442186854"},
        {"2^31 - 1 pixels in one row of 32 bits", 0x7FFFFFFF, 1, 32,
         "the file is truncated at byte 54: its pixel rows end at byte 8589934642"},
        {"65536 x 32769, one row too many", 65536, 32769, 24,
         "the picture is too large: 65536 x 32769 pixels, more than the 2147483648 pixels "
         "(2^31) a map may have"},
        {"46341 x 46341", 46341, 46341, 24, "the picture is too large: 46341 x 46341 pixels"},
        {"65536 x 65536, 2^32 pixels", 65536, 65536, 8, "the picture is too large"},
        {"rows stored top-down count the same", 65536, -32769, 24, "the picture is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterImage image;
        // No pixel data, so each file ends at byte 54, right after its headers.
        platform::Status decoded =
            decode(handMadeBmp(c.width, c.height, c.bitCount, 0, {}, {}), image);
        ASSERT_FALSE(decoded);
        // rfind from position 0 matches only at the start, so c.reason is checked as a prefix.
        EXPECT_EQ(decoded.reason().rfind(c.reason, 0), 0u) << decoded.reason();
    }
}

// The row stage on its own: a caller that holds a few rows at a time gets the same picture.
TEST(BmpDecoder, RowsDecodedAFewAtATimeGiveTheWholePicture) {
    const TestMap map = letterF();
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "rows from the top" : "rows from the bottom");
        const Bytes bytes = testing_support::bmpBytes(map, {.bitCount = 4, .topDown = topDown});
        // The header stage runs alone, and its layout gives the offset, row stride and size that
        // the loop slices by.
        auto layout = decodeBmpHeader(bytes, bytes.size());
        ASSERT_TRUE(layout) << layout.reason();
        RasterImage image;
        image.resize(layout->width, layout->height);
        const std::span<const std::uint8_t> data(bytes.data() + layout->pixelDataOffset,
                                                 layout->pixelDataSize);
        // first counts stored rows in file order, whatever topDown says. For the 5-row letter the
        // calls take rows 0–1, then 2–3, then 4 alone, with the min trimming the last call.
        for (std::int32_t first = 0; first < layout->height; first += 2) {
            const auto rows = std::min<std::size_t>(2, layout->height - first);
            ASSERT_TRUE(decodeBmpRows(
                *layout, data.subspan(first * layout->rowStride, rows * layout->rowStride), first,
                image));
        }
        expectSamePicture(image, map);
    }
}

}  // namespace
}  // namespace common
