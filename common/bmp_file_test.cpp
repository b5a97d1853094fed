#include "common/bmp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/bmp_decoder.h"
#include "common/byte_reader.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::BmpOptions;
using testing_support::BmpStorage;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

// A picture larger than the read buffer, whose rows differ from their neighbours, in 8 x
// `shades` colours.
TestMap stripedMap(std::int32_t width, std::int32_t height, int shades) {
    TestMap map{width, height, {}};
    map.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            const int shade = (c / 7 + 3 * r) % shades;
            map.at(c, r) = {static_cast<std::uint8_t>(40 * shade),
                            static_cast<std::uint8_t>(r % 8 * 30),
                            static_cast<std::uint8_t>(255 - 40 * shade)};
        }
    }
    return map;
}

void expectSameMap(const RasterImage& image, const TestMap& map) {
    ASSERT_EQ(image.width(), map.width);
    ASSERT_EQ(image.height(), map.height);
    for (std::int32_t r = 0; r < map.height; ++r) {
        for (std::int32_t c = 0; c < map.width; ++c) {
            ASSERT_EQ(image.pixel(c, r), map.pixels[static_cast<std::size_t>(r * map.width + c)])
                << "column " << c << " row " << r;
        }
    }
}

// The picture put together from the bands BmpFile::readBands hands over, each row counted.
struct BandedRead {
    platform::Status status;
    RasterImage picture;
    std::vector<int> timesRowSeen;
};

BandedRead readInBands(const std::string& path) {
    BandedRead read;
    auto bmp = BmpFile::open(path);
    if (!bmp) {
        read.status = platform::Failure{bmp.reason()};
        return read;
    }
    read.picture.resize(bmp->size().width, bmp->size().height);
    read.timesRowSeen.assign(static_cast<std::size_t>(bmp->size().height), 0);
    read.status = bmp->readBands([&](const RasterImage& band, std::int32_t bottomRow) {
        for (std::int32_t r = 0; r < band.height(); ++r) {
            std::copy(band.row(r), band.row(r) + band.width(), read.picture.row(bottomRow + r));
            ++read.timesRowSeen[static_cast<std::size_t>(bottomRow + r)];
        }
    });
    return read;
}

// The file is read a piece at a time (or, for unpadded bottom-up 24-bit rows, straight into
// the picture), or handed over in bands; every way gives the picture the bytes give.
TEST(BmpFile, LoadsAFileReadInPiecesOrBandsAsItsBytesDecode) {
    struct Case {
        const char* what;
        std::int32_t width;
        BmpOptions options;
    };
    const Case cases[] = {
        {"24 bits with row padding", 401, {}},
        {"24 bits without padding", 400, {}},
        {"24 bits without padding, from the top", 400, {.topDown = true}},
        {"8 bits from the top", 401, {.bitCount = 8, .topDown = true}},
        {"8-bit runs", 401, {.bitCount = 8, .storage = BmpStorage::kRunLength}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory folder;
        // Rows of 1200 bytes: the read buffer of 64 KiB holds 54 of the 700.
        const TestMap map = stripedMap(c.width, 700, 5);
        testing_support::writeBmp(folder.file("m.bmp"), map, c.options);
        RasterImage image;
        platform::Status loaded = common::loadBmp(folder.file("m.bmp"), image);
        ASSERT_TRUE(loaded) << loaded.reason();
        expectSameMap(image, map);

        const BandedRead banded = readInBands(folder.file("m.bmp"));
        ASSERT_TRUE(banded.status) << banded.status.reason();
        expectSameMap(banded.picture, map);
        EXPECT_EQ(banded.timesRowSeen, std::vector<int>(700, 1));
    }
}

TEST(BmpFile, ABandedReadOfAMissingFileFails) {
    EXPECT_FALSE(readInBands("/nonexistent-maploom/missing.bmp").status);
}

TEST(BmpFile, ASecondLoadReplacesAndAFailedLoadEmpties) {
    TemporaryDirectory folder;
    const TestMap large = stripedMap(30, 20, 3);
    const TestMap small{1, 1, {ColorPixel{1, 2, 3}}};
    testing_support::writeBmp(folder.file("large.bmp"), large);
    testing_support::writeBmp(folder.file("small.bmp"), small);
    RasterImage image;
    ASSERT_TRUE(common::loadBmp(folder.file("small.bmp"), image));
    ASSERT_TRUE(common::loadBmp(folder.file("large.bmp"), image));
    expectSameMap(image, large);
    ASSERT_TRUE(common::loadBmp(folder.file("small.bmp"), image));
    expectSameMap(image, small);
    testing_support::writeBytes(folder.file("cut.bmp"),
                                testing_support::bmpBytes(large, {.bitCount = 8}));
    std::filesystem::resize_file(folder.file("cut.bmp"), 100);
    EXPECT_FALSE(common::loadBmp(folder.file("cut.bmp"), image));
    EXPECT_EQ(image.width(), 0);
    EXPECT_EQ(image.height(), 0);
}

TEST(BmpFile, AMissingFileIsRefusedWithItsReason) {
    RasterImage image;
    platform::Status loaded = common::loadBmp("/nonexistent-maploom/[map]1.bmp", image);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.reason().find("No such file"), std::string::npos) << loaded.reason();
}

// A map named like a map but made a named pipe: weaver used to wait in the open for a writer.
TEST(BmpFile, ANamedPipeOrAFolderIsRefusedWithoutWaiting) {
    TemporaryDirectory folder;
    ASSERT_EQ(mkfifo(folder.file("[map]1.bmp").c_str(), 0600), 0);
    RasterImage image;
    EXPECT_FALSE(common::loadBmp(folder.file("[map]1.bmp"), image));
    EXPECT_FALSE(common::loadBmp(folder.path().string(), image));
}

// The size comes from the headers alone, with the same checks of the headers and of the file's
// length as a load.
TEST(BmpFile, TheSizeIsReadFromTheHeadersWithTheChecksOfALoad) {
    TemporaryDirectory folder;
    const TestMap map = stripedMap(30, 20, 3);
    const auto bytes = testing_support::bmpBytes(map, {.bitCount = 8, .topDown = true});
    testing_support::writeBytes(folder.file("m.bmp"), bytes);
    auto size = readBmpSize(folder.file("m.bmp"));
    ASSERT_TRUE(size) << size.reason();
    EXPECT_EQ(*size, (PictureSize{30, 20}));
    testing_support::writeBytes(folder.file("cut.bmp"), {bytes.begin(), bytes.end() - 1});
    EXPECT_FALSE(readBmpSize(folder.file("cut.bmp")));
    EXPECT_FALSE(readBmpSize(folder.file("missing.bmp")));
}

// A map of 2^31 pixels takes more than 4 GB, which the size field of the file header cannot
// hold: the file is read by its dimensions and its length. The files are sparse, so the test
// writes 54 bytes.
TEST(BmpFile, AFileOfMoreThan4GBIsReadByItsDimensions) {
    TemporaryDirectory folder;
    const std::uint64_t rowsEnd = 54 + std::uint64_t{65536} * 3 * 32768;
    std::vector<std::uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    storeLittleEndian32(static_cast<std::uint32_t>(rowsEnd), &header[2]);  // wrapped
    storeLittleEndian32(std::uint32_t{54}, &header[10]);
    storeLittleEndian32(std::uint32_t{40}, &header[14]);
    storeLittleEndian32(std::int32_t{65536}, &header[18]);
    storeLittleEndian32(std::int32_t{32768}, &header[22]);
    storeLittleEndian16(1, &header[26]);
    storeLittleEndian16(24, &header[28]);
    const std::string whole = folder.file("whole.bmp");
    const std::string cut = folder.file("cut.bmp");
    for (const std::string& path : {whole, cut}) {
        testing_support::writeBytes(path, header);
    }
    std::filesystem::resize_file(whole, rowsEnd);
    std::filesystem::resize_file(cut, rowsEnd - 1);

    auto size = readBmpSize(whole);
    ASSERT_TRUE(size) << size.reason();
    EXPECT_EQ(*size, (PictureSize{65536, 32768}));
    auto refused = readBmpSize(cut);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.reason(),
              "the file is truncated at byte 6442450997: its pixel rows end at byte 6442450998");
}

}  // namespace
}  // namespace common
