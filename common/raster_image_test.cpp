/*
 * Writes BMP files with the test helpers, loads each into a RasterImage, and checks the pixels,
 * row order, colour byte order and row stride it reports. It also checks which header layouts it
 * accepts, which malformed or unusual files it refuses, and what a second or failed load leaves in
 * the image. Each case writes into its own temporary folder.
 */
#include "common/raster_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::BmpOptions;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

// ColorPixel lists blue first, so red is {0, 0, 255} and blue is {255, 0, 0}.
constexpr ColorPixel kRed{0, 0, 255};
constexpr ColorPixel kBlue{255, 0, 0};

// A red "F" on blue: no symmetry, so a flipped row order or swapped colour bytes show at once.
TestMap letterF() {
    return testing_support::mapFromText(
        {
            "......",
            ".FFFF.",
            ".F....",
            ".FFF..",
            ".F....",
        },
        {{'F', kRed}, {'.', kBlue}});
}

// Compares the image with the map pixel by pixel, both indexed column + width x row with row 0 at
// the bottom; the ASSERT stops at the first mismatch and names its place.
void expectSameMap(const RasterImage& image, const TestMap& map) {
    ASSERT_TRUE(image.loaded());
    ASSERT_EQ(image.width(), map.width);
    ASSERT_EQ(image.height(), map.height);
    for (std::int32_t r = 0; r < map.height; ++r) {
        for (std::int32_t c = 0; c < map.width; ++c) {
            ASSERT_EQ(image.pixel(c, r), map.pixels[static_cast<std::size_t>(r * map.width + c)])
                << "column " << c << " row " << r;
        }
    }
}

TEST(RasterImage, RowZeroIsTheBottomRowAndBytesAreBlueGreenRed) {
    TemporaryDirectory folder;
    TestMap map = letterF();
    testing_support::writeBmp(folder.file("f.bmp"), map);
    RasterImage image;
    ASSERT_TRUE(image.load(folder.file("f.bmp")));
    expectSameMap(image, map);
    EXPECT_EQ(image.pixel(1, 0), kRed);  // the stem's foot, bottom-left
    EXPECT_EQ(image.pixel(4, 3), kRed);  // the top bar's end
    EXPECT_EQ(image.pixel(4, 1), kBlue);
    EXPECT_EQ(image.bitCount(), 24);
    // Six pixels of 3 bytes are 18 bytes, padded to the next multiple of 4: 20.
    EXPECT_EQ(image.rowStride(), 20);
}

TEST(RasterImage, ReadsTheExactBytesOfAPixel) {
    TemporaryDirectory folder;
    TestMap map{1, 1, {ColorPixel{0x10, 0x20, 0x30}}};
    testing_support::writeBmp(folder.file("one.bmp"), map);
    RasterImage image;
    ASSERT_TRUE(image.load(folder.file("one.bmp")));
    EXPECT_EQ(image.pixel(0, 0).blue, 0x10);
    EXPECT_EQ(image.pixel(0, 0).green, 0x20);
    EXPECT_EQ(image.pixel(0, 0).red, 0x30);
}

TEST(RasterImage, RowStrideIsPaddedToFourBytes) {
    struct Case {
        std::int32_t width;
        std::int32_t stride;
    };
    // Each width's 3 x width bytes are rounded up to a multiple of four: width 1 gives 3 to 4,
    // width 5 gives 15 to 16, and width 4 needs no padding.
    for (Case c : {Case{1, 4}, Case{3, 12}, Case{4, 12}, Case{5, 16}}) {
        TemporaryDirectory folder;
        TestMap map{c.width, 2, std::vector<ColorPixel>(static_cast<std::size_t>(2 * c.width))};
        for (std::int32_t i = 0; i < 2 * c.width; ++i) {
            // Each pixel's blue byte is its own index, so a pixel read from the wrong place shows
            // as a mismatch.
            map.pixels[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 7, 9};
        }
        testing_support::writeBmp(folder.file("m.bmp"), map);
        RasterImage image;
        ASSERT_TRUE(image.load(folder.file("m.bmp")));
        EXPECT_EQ(image.rowStride(), c.stride) << "width " << c.width;
        expectSameMap(image, map);
    }
}

// Image editors write larger info headers and sometimes leave gap bytes; the pixel data
// starts where the file header says. 8- and 32-bit files decode to the same pixels.
TEST(RasterImage, DecodesEveryLayoutItAcceptsToTheSamePixels) {
    struct Case {
        const char* what;
        BmpOptions options;
    };
    // Going by the labels, the options give bits per pixel, info header size, gap bytes before the
    // pixel data, and whether rows run top-down.
    const Case cases[] = {
        {"plain 24-bit", {}},
        {"info header of 124 bytes", {24, 124, 0, false}},
        {"gap before the pixel data", {24, 40, 6, false}},
        {"8-bit palette", {8, 40, 0, false}},
        {"32-bit", {32, 40, 0, false}},
        {"32-bit with a large header", {32, 108, 2, false}},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        TestMap map = letterF();
        testing_support::writeBmp(folder.file("f.bmp"), map, c.options);
        RasterImage image;
        ASSERT_TRUE(image.load(folder.file("f.bmp"))) << c.what;
        expectSameMap(image, map);
    }
}

TEST(RasterImage, EmptyPictureLoads) {
    TemporaryDirectory folder;
    // A width of 0 with height 3 has no pixel data, yet the load succeeds and keeps both sizes.
    testing_support::writeBmp(folder.file("e.bmp"), TestMap{0, 3, {}});
    RasterImage image;
    EXPECT_TRUE(image.load(folder.file("e.bmp")));
    EXPECT_EQ(image.width(), 0);
    EXPECT_EQ(image.height(), 3);
}

// Overwrites the four bytes at `offset` with `value`, least significant byte first, as BMP stores
// its fields.
std::vector<std::uint8_t> withField32(std::vector<std::uint8_t> bytes, std::size_t offset,
                                      std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

TEST(RasterImage, RefusesFilesItCannotReadSafely) {
    const std::vector<std::uint8_t> good = testing_support::bmpBytes(letterF());
    auto truncated = [&](std::size_t length) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(length));
    };
    auto with16 = [&](std::size_t offset, std::uint16_t value) {
        auto bytes = good;
        bytes[offset] = static_cast<std::uint8_t>(value);
        bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The offsets are fields of the BMP headers: 10 the pixel data offset, 14 the info header
    // size, 18 and 22 the width and height, 28 bits per pixel, 30 compression, and 46 the palette
    // entry count. A width and height of 0x10000 each make 2^32 pixels, past any 32-bit count.
    const Case cases[] = {
        {"empty file", {}},
        {"10 bytes", truncated(10)},
        {"headers only", truncated(54)},
        {"pixel data cut short", truncated(good.size() - 1)},
        {"top-down rows", testing_support::bmpBytes(letterF(), {24, 40, 0, true})},
        {"run-length compression", withField32(good, 30, 1)},
        {"16 bits per pixel", with16(28, 16)},
        {"zero bits per pixel", with16(28, 0)},
        {"core header of 12 bytes", withField32(good, 14, 12)},
        {"pixel data offset past the end", withField32(good, 10, 1u << 30)},
        {"pixel data offset inside the headers", withField32(good, 10, 20)},
        {"width far beyond the data", withField32(good, 18, 0x7FFFFFFF)},
        {"width and height whose product overflows",
         withField32(withField32(good, 18, 0x10000), 22, 0x10000)},
        {"8-bit palette larger than 256 entries",
         withField32(testing_support::bmpBytes(letterF(), {8, 40, 0, false}), 46, 257)},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        testing_support::writeBytes(folder.file("bad.bmp"), c.bytes);
        RasterImage image;
        EXPECT_FALSE(image.load(folder.file("bad.bmp"))) << c.what;
        // A refused file must leave the image not loaded, rather than half filled.
        EXPECT_FALSE(image.loaded()) << c.what;
    }
}

TEST(RasterImage, MissingFileFails) {
    RasterImage image;
    EXPECT_FALSE(image.load("/nonexistent-maploom/[map]1.bmp"));
    // The image keeps the path it was asked for even when the file is missing.
    EXPECT_EQ(image.fileName(), "/nonexistent-maploom/[map]1.bmp");
}

// A map named like a map but made a named pipe: weaver used to wait in the open for a writer.
TEST(RasterImage, ANamedPipeIsRefusedWithoutWaiting) {
    TemporaryDirectory folder;
    // mkfifo makes a named pipe, and opening one for reading blocks until a writer opens it, so
    // this test returns only if the load refuses the pipe without that wait.
    ASSERT_EQ(mkfifo(folder.file("[map]1.bmp").c_str(), 0600), 0);
    RasterImage image;
    EXPECT_FALSE(image.load(folder.file("[map]1.bmp")));
}

TEST(RasterImage, SecondLoadReplacesAndAFailedLoadEmpties) {
    TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("f.bmp"), letterF());
    TestMap small{1, 1, {ColorPixel{1, 2, 3}}};
    testing_support::writeBmp(folder.file("s.bmp"), small);
    RasterImage image;
    ASSERT_TRUE(image.load(folder.file("f.bmp")));
    // Loading the 1 x 1 map over the 6 x 5 one must give exactly the small map.
    ASSERT_TRUE(image.load(folder.file("s.bmp")));
    expectSameMap(image, small);
    // A failed load empties the image: loaded() turns false and the width falls to 0.
    EXPECT_FALSE(image.load(folder.file("missing.bmp")));
    EXPECT_FALSE(image.loaded());
    EXPECT_EQ(image.width(), 0);
}

}  // namespace
}  // namespace common
