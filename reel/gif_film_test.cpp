#include "reel/gif_film.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

TEST(GifColours, CommonestColoursFirstAndMoreThan255OnlyWhenAsked) {
    GifColours colours;
    colours.add({1, 2, 3}, 5);
    colours.add({9, 9, 9}, 50);
    colours.add({1, 2, 3}, 100);
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    EXPECT_EQ(*palette, (std::vector<platform::Colour>{{1, 2, 3}, {9, 9, 9}}));

    for (int i = 0; i < 300; ++i) {
        colours.add({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 256), 200});
    }
    auto refused = colours.palette(false);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.reason().find("302 colours"), std::string::npos) << refused.reason();
    auto quantised = colours.palette(true);
    ASSERT_TRUE(quantised.ok());
    EXPECT_EQ(quantised->size(), 255u);
    EXPECT_EQ(quantised->front(), (platform::Colour{1, 2, 3}));
}

TEST(GifColours, CountsThePixelsOfAPicture) {
    platform::PixelBuffer picture{3, 1, {10, 20, 30, 0, 10, 20, 30, 7, 1, 1, 1, 0}};
    GifColours colours;
    colours.addPicture(picture);
    colours.add({5, 5, 5}, 1);
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    // Bytes are blue, green, red: the picture's commonest colour is red 30, green 20, blue 10.
    EXPECT_EQ(palette->front(), (platform::Colour{30, 20, 10}));
    EXPECT_EQ(palette->size(), 3u);
}

// Spare colours fill the room the pictures leave, after their colours and once each; they never
// make a palette too large.
TEST(GifColours, SpareColoursTakeOnlyTheRoomLeft) {
    GifColours colours;
    colours.add({9, 9, 9}, 50);
    for (std::uint8_t grey : {0, 9, 128, 0}) {
        colours.addSpare({grey, grey, grey});
    }
    auto palette = colours.palette(false);
    ASSERT_TRUE(palette.ok());
    EXPECT_EQ(*palette, (std::vector<platform::Colour>{{9, 9, 9}, {0, 0, 0}, {128, 128, 128}}));

    for (int i = 0; i < 253; ++i) {
        colours.add({static_cast<std::uint8_t>(i), 1, 200});
    }
    palette = colours.palette(false);
    ASSERT_TRUE(palette.ok()) << palette.reason();
    EXPECT_EQ(palette->size(), 255u);
    EXPECT_EQ(palette->back(), (platform::Colour{0, 0, 0}));  // one place left: the first spare
}

}  // namespace
}  // namespace reel
