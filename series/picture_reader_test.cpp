#include "series/picture_reader.h"

#include <gtest/gtest.h>

#include "common/bmp_file.h"
#include "testing/test_support.h"

namespace series {
namespace {

// The loader of the BMP file at `path`.
std::function<platform::Status(common::RasterImage&)> bmpAt(const std::string& path) {
    return [path](common::RasterImage& image) { return common::loadBmp(path, image); };
}

using common::ColorPixel;

// An asymmetric picture: a flipped row order or swapped colour bytes show at once.
testing_support::TestMap asymmetric() {
    return testing_support::mapFromText(
        {"rgb", "bbb"},
        {{'r', ColorPixel{0, 0, 255}}, {'g', ColorPixel{0, 255, 0}}, {'b', ColorPixel{255, 0, 0}}});
}

TEST(PictureReader, RowsRunFromTheTopWithBlueGreenRedAndAFourthByte) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("a.bmp"), asymmetric(), {.bitCount = 8});
    PictureReader reader;
    platform::PixelBuffer picture;
    ASSERT_TRUE(reader.read(bmpAt(folder.file("a.bmp")), picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    const platform::PictureBytes expected = {
        0,   0, 255, 0, 0,   255, 0, 0, 255, 0, 0, 0,  // red, green, blue: the top row
        255, 0, 0,   0, 255, 0,   0, 0, 255, 0, 0, 0,  // blue, blue, blue
    };
    EXPECT_EQ(picture.bytes, expected);
}

TEST(PictureReader, AFailedReadLeavesThePictureAsItWas) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("a.bmp"), asymmetric());
    testing_support::writeBytes(folder.file("bad.bmp"), {'B', 'M', 0});
    PictureReader reader;
    platform::PixelBuffer picture;
    ASSERT_TRUE(reader.read(bmpAt(folder.file("a.bmp")), picture));
    const auto before = picture.bytes;
    EXPECT_FALSE(reader.read(bmpAt(folder.file("bad.bmp")), picture));
    EXPECT_EQ(picture.bytes, before);
}

}  // namespace
}  // namespace series
