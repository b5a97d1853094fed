/*
 * Tests the painting helpers on a 4 x 3 buffer whose pixels all start as one plain colour. Each
 * test then checks, pixel by pixel, what was painted and what was left as it was. pixelAt reads
 * rows from the top. The indices handed to paintGreyLevels count rows from the bottom.
 */
#include "series/image_composition.h"

#include <gtest/gtest.h>

#include "testing/test_series.h"

namespace series {
namespace {

using testing_support::test_series::grey;
using testing_support::test_series::pixelAt;

// The colour plainImage gives every pixel: any pixel still showing it was not touched.
constexpr common::ColorPixel kPlain{10, 20, 30};

// A 4 x 3 buffer whose every pixel is (10, 20, 30) with its fourth byte 7.
platform::PixelBuffer plainImage() {
    // The byte vector starts empty, and each of the 12 pixels is appended.
    platform::PixelBuffer image{4, 3, {}};
    for (int i = 0; i < 12; ++i) {
        image.bytes.insert(image.bytes.end(), {10, 20, 30, 7});
    }
    return image;
}

TEST(PaintGreyLevels, PixelIndexCountsRowsFromTheBottom) {
    struct Case {
        std::int32_t index;
        std::int32_t column;
        std::int32_t rowFromTop;
    };
    // An index is column + 4 * rowFromBottom, so rowFromTop is 2 - index / 4: index 6 is column 2,
    // row 1 from the bottom and row 1 from the top.
    const Case cases[] = {
        {0, 0, 2},   // bottom-left
        {3, 3, 2},   // bottom-right (width - 1)
        {8, 0, 0},   // top-left (width * (height - 1))
        {11, 3, 0},  // top-right
        {6, 2, 1},
    };
    for (const auto& c : cases) {
        auto image = plainImage();
        const std::vector<std::int32_t> order = {c.index};
        // One level holding one pixel: level 0, which is drawn in grey 192.
        paintGreyLevels(image, order, partitionLevels(std::vector<std::int32_t>{1}, kMaxLevels));
        for (std::int32_t row = 0; row < 3; ++row) {
            for (std::int32_t column = 0; column < 4; ++column) {
                const bool painted = column == c.column && row == c.rowFromTop;
                const common::ColorPixel expected = painted ? grey(192) : kPlain;
                EXPECT_EQ(pixelAt(image, column, row), expected)
                    << "index " << c.index << " at " << column << "," << row;
            }
        }
    }
}

TEST(PaintGreyLevels, EachLevelHasItsGreyAndEmptyStepsPaintNothing) {
    auto image = plainImage();
    // Two pixels at level 0, none at level 1 and one at level 2. With the order below, pixels 0
    // and 1 are grey 192 and pixel 11 is grey 190.
    const std::vector<std::int32_t> counts = {2, 0, 1};
    const std::vector<std::int32_t> order = {0, 1, 11};
    paintGreyLevels(image, order, partitionLevels(counts, kMaxLevels));
    EXPECT_EQ(pixelAt(image, 0, 2), grey(192));
    EXPECT_EQ(pixelAt(image, 1, 2), grey(192));
    EXPECT_EQ(pixelAt(image, 3, 0), grey(190));  // level 2: the empty level 1 took grey 191
    EXPECT_EQ(pixelAt(image, 2, 2), kPlain);
    EXPECT_EQ(image.bytes[3], 7);  // the fourth byte is left alone
}

TEST(LayOver, WhiteIsTransparentAndAnyOtherColourCovers) {
    auto image = plainImage();
    // 48 bytes of 255 make an overlay that is all white, so only the two pixels changed below can
    // cover.
    platform::PixelBuffer overlay{4, 3, platform::PictureBytes(48, 255)};
    // (red 255, green 255, blue 254) at column 1 of the top row; bytes are blue, green, red.
    overlay.bytes[4] = 254;
    // Black at the bottom-right corner.
    overlay.bytes[44] = overlay.bytes[45] = overlay.bytes[46] = 0;
    layOver(image, overlay);
    // Bytes 4 to 6 are column 1 of the top row, because the buffer counts rows from the top.
    EXPECT_EQ(pixelAt(image, 1, 0), (common::ColorPixel{254, 255, 255}));
    // Bytes 44 to 46 are pixel 11, the last one: column 3 of the bottom row.
    EXPECT_EQ(pixelAt(image, 3, 2), grey(0));
    EXPECT_EQ(pixelAt(image, 0, 0), kPlain);
    EXPECT_EQ(pixelAt(image, 2, 1), kPlain);
}

// Only the colour bytes are compared, through pixelAt.
TEST(WhiteImage, HasTheSizeAndEveryPixelWhite) {
    auto image = whiteImage(4, 3);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.bytes.size(), 48u);
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 4; ++column) {
            EXPECT_EQ(pixelAt(image, column, row), grey(255));
        }
    }
}

}  // namespace
}  // namespace series
