#include "platform/bitmap_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "testing/test_support.h"

namespace platform {
namespace {

using common::ColorPixel;
using testing_support::BmpOptions;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

constexpr ColorPixel kRed{0, 0, 255};
constexpr ColorPixel kGreen{0, 255, 0};
constexpr ColorPixel kBlue{255, 0, 0};
constexpr ColorPixel kWhite{255, 255, 255};

// A red "F" on blue with a grey dot: no symmetry, so a flipped row order, a mirrored row or
// swapped colour bytes show at once.
TestMap letterF() {
    return testing_support::mapFromText(
        {
            "......",
            ".FFFF.",
            ".F....",
            ".FFF..",
            ".F...g",
        },
        {{'F', kRed}, {'.', kBlue}, {'g', {10, 20, 30}}});
}

ColorPixel pixelAt(const PixelBuffer& buffer, std::int32_t column, std::int32_t topDownRow) {
    std::size_t at = 4 * (static_cast<std::size_t>(topDownRow) * buffer.width + column);
    return {buffer.bytes[at], buffer.bytes[at + 1], buffer.bytes[at + 2]};
}

// The buffer holds the map's rows from the top, blue, green and red first in each pixel.
void expectSamePicture(const std::optional<PixelBuffer>& buffer, const TestMap& map) {
    ASSERT_TRUE(buffer.has_value());
    ASSERT_EQ(buffer->width, map.width);
    ASSERT_EQ(buffer->height, map.height);
    ASSERT_EQ(buffer->bytes.size(), 4u * map.width * map.height);
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            const auto& expected =
                map.pixels[static_cast<std::size_t>((map.height - 1 - y) * map.width + x)];
            ASSERT_EQ(pixelAt(*buffer, x, y), expected) << "column " << x << " top-down row " << y;
        }
    }
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// `bytes` with the 32-bit field at `at` replaced by `value`.
std::vector<std::uint8_t> withField(std::vector<std::uint8_t> bytes, std::size_t at,
                                    std::uint32_t value) {
    put32(bytes, at, value);
    return bytes;
}

// A BMP with a 40-byte info header, then `afterHeader` (palette or bit masks), then `pixelData`.
std::vector<std::uint8_t> handMadeBmp(std::int32_t width, std::int32_t height,
                                      std::uint16_t bitCount, std::uint32_t compression,
                                      const std::vector<std::uint8_t>& afterHeader,
                                      const std::vector<std::uint8_t>& pixelData,
                                      std::uint32_t paletteSize = 0) {
    const std::size_t dataOffset = 54 + afterHeader.size();
    std::vector<std::uint8_t> bytes(dataOffset + pixelData.size());
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(dataOffset + pixelData.size()));
    put32(bytes, 10, static_cast<std::uint32_t>(dataOffset));
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<std::uint8_t>(bitCount);
    put32(bytes, 30, compression);
    put32(bytes, 34, static_cast<std::uint32_t>(pixelData.size()));
    put32(bytes, 46, paletteSize);
    std::copy(afterHeader.begin(), afterHeader.end(), bytes.begin() + 54);
    std::copy(pixelData.begin(), pixelData.end(), bytes.begin() + dataOffset);
    return bytes;
}

std::optional<PixelBuffer> loadBytes(const std::vector<std::uint8_t>& bytes) {
    TemporaryDirectory folder;
    testing_support::writeBytes(folder.file("image.bmp"), bytes);
    return loadBitmap(folder.file("image.bmp"));
}

TEST(BitmapLoader, ReadsEveryLayoutTheBmpWriterProduces) {
    struct Case {
        const char* name;
        BmpOptions options;
    };
    const Case cases[] = {
        {"24-bit bottom-up", {}},
        {"24-bit top-down", {.topDown = true}},
        {"8-bit palette", {.bitCount = 8}},
        {"8-bit top-down", {.bitCount = 8, .topDown = true}},
        {"32-bit", {.bitCount = 32}},
        {"version 4 info header", {.infoHeaderSize = 108}},
        {"version 5 info header", {.infoHeaderSize = 124}},
        {"gap before the pixels", {.gapBytes = 6}},
    };
    const TestMap map = letterF();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePicture(loadBytes(testing_support::bmpBytes(map, c.options)), map);
    }
}

TEST(BitmapLoader, IgnoresTheFourthByteOfA32BitPixel) {
    TestMap map = letterF();
    auto bytes = testing_support::bmpBytes(map, {.bitCount = 32});
    const std::size_t dataOffset = bytes.size() - 4 * map.pixels.size();
    for (std::size_t i = dataOffset + 3; i < bytes.size(); i += 4) {
        bytes[i] = static_cast<std::uint8_t>(i * 37);  // anything, including partial alpha
    }
    expectSamePicture(loadBytes(bytes), map);
}

// Palette entries blue, green, red, unused for red, blue and green.
const std::vector<std::uint8_t> kThreeColours = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};

TEST(BitmapLoader, ReadsRunLengthEncoded8Bit) {
    const std::vector<std::uint8_t> runs = {
        2, 0, 1, 1, 0, 0,        // bottom row: two red, one blue, end of line
        0, 3, 2, 0, 1, 0, 0, 1,  // top row: green, red, blue in absolute mode (padded), end
    };
    auto bytes = handMadeBmp(3, 2, 8, 1, kThreeColours, runs, 3);
    expectSamePicture(
        loadBytes(bytes),
        testing_support::mapFromText({"grb", "rrb"}, {{'r', kRed}, {'g', kGreen}, {'b', kBlue}}));
}

TEST(BitmapLoader, ReadsOneBitPalettes) {
    const TestMap twoColours =
        testing_support::mapFromText({"wbb", "bwb"}, {{'w', kWhite}, {'b', kBlue}});
    // Palette blue, white; rows padded to 4 bytes; bottom row first.
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 255, 255, 0};
    const std::vector<std::uint8_t> bits = {0b0100'0000, 0, 0, 0, 0b1000'0000, 0, 0, 0};
    expectSamePicture(loadBytes(handMadeBmp(3, 2, 1, 0, palette, bits, 2)), twoColours);
}

TEST(BitmapLoader, ReadsSixteenBitFields) {
    // Bit fields of 5 bits each for red, green and blue; full intensities and zeros avoid any
    // question of rounding.
    const std::vector<std::uint8_t> masks = {0, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
    const std::vector<std::uint8_t> words = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,
                                             0xFF, 0x7F, 0x00, 0x00, 0x1F, 0x00, 0, 0};
    expectSamePicture(
        loadBytes(handMadeBmp(3, 2, 16, 3, masks, words)),
        testing_support::mapFromText(
            {"wkb", "rgb"},
            {{'w', kWhite}, {'k', {0, 0, 0}}, {'r', kRed}, {'g', kGreen}, {'b', kBlue}}));
}

TEST(BitmapLoader, RefusesWhatIsNotACompleteBitmap) {
    const auto whole = testing_support::bmpBytes(letterF());
    std::vector<std::uint8_t> garbage(200);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<std::uint8_t>(i * 29 + 7);
    }
    // Headers that would make SDL allocate the whole picture first; at 30000 x 30000 its row
    // arithmetic overflows and it hands back a picture of whatever memory held.
    auto cutRows = handMadeBmp(16000, 16000, 24, 0, {}, {1, 2, 3, 4});
    auto overflowing = handMadeBmp(30000, 30000, 24, 0, {}, {1, 2, 3, 4});
    auto manyRuns = handMadeBmp(20000, 20000, 8, 1, std::vector<std::uint8_t>(1024), {0, 1});
    // Within the largest picture, but 8 bytes of runs cannot describe 256 million pixels: SDL
    // would allocate the picture (and the conversion a gigabyte more) before reading a run.
    auto fewRuns = handMadeBmp(16000, 16000, 8, 1, std::vector<std::uint8_t>(1024),
                               {255, 1, 255, 1, 0, 0, 0, 1});
    // Found by the fuzzer: 4 bytes of runs claiming 16777220 x 14 pixels took 2 GB.
    const std::vector<std::uint8_t> fuzzedRuns = {
        0x42, 0x4d, 0x4e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,
        0x28, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x0e, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x05,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4e, 0x01, 0x00, 0x00, 0x04, 0x01, 0x00, 0x01};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"garbage", garbage},
        {"header only", {whole.begin(), whole.begin() + 30}},
        {"pixels cut short", {whole.begin(), whole.end() - 10}},
        {"rows the file does not hold", cutRows},
        {"more pixels than any map", overflowing},
        {"more run-length pixels than any map", manyRuns},
        {"more run-length pixels than the runs hold", fewRuns},
        {"more run-length pixels than the runs hold, fuzzed", fuzzedRuns},
        {"negative width", handMadeBmp(-3, 2, 24, 0, {}, std::vector<std::uint8_t>(24))},
        {"zero width", handMadeBmp(0, 2, 24, 0, {}, {})},
        // SDL reads the rows of a code it does not know as uncompressed pixels: noise.
        {"JPEG compression", withField(whole, 30, 4)},
        {"PNG compression", withField(whole, 30, 5)},
        {"unknown compression", withField(whole, 30, 99)},
        {"8-bit runs on 24-bit pixels", withField(whole, 30, 1)},
        {"4-bit runs on 8-bit pixels",
         withField(testing_support::bmpBytes(letterF(), {.bitCount = 8}), 30, 2)},
        {"pixel data inside the headers", withField(whole, 10, 20)},
        {"info header longer than the file", withField(whole, 14, 0xFFFFFFFF)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(loadBytes(c.bytes).has_value()) << c.name;
    }
}

TEST(BitmapLoader, RefusesAMissingFileOrAFolder) {
    TemporaryDirectory folder;
    // A named pipe without a writer used to block tally and lens in the open.
    ASSERT_EQ(mkfifo(folder.file("pipe.bmp").c_str(), 0600), 0);
    EXPECT_FALSE(loadBitmap(folder.file("pipe.bmp")).has_value());
    EXPECT_FALSE(loadBitmap(folder.file("missing.bmp")).has_value());
    EXPECT_FALSE(loadBitmap(folder.path().string()).has_value());
}

}  // namespace
}  // namespace platform
