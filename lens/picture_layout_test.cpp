/*
 * Checks picturePlacement against worked rectangles and checks that its margins are even to within
 * a pixel. It also checks that a very thin all-white map, stretched into its placement on a
 * Canvas, still lights pixels in the window.
 */
#include "lens/picture_layout.h"

#include <gtest/gtest.h>

#include "platform/pixel_buffer.h"

namespace lens {
namespace {

// Traced cases: "20 columns" has ratios 32 and 0.096, so the scale is 0.95 * 0.096 = 0.0912; 20 *
// 0.0912 = 1.82 rounds to 2 and 5000 * 0.0912 = 456, giving x = 319 and y = 12. With 30 columns
// the width rounds to 3, so x = 637 / 2 = 318. A window of one row rounds both sides to below 1,
// and the clamp lifts them to 1.
TEST(PicturePlacement, CentresThePictureInTheClientAreaWithItsAspectRatio) {
    const struct {
        const char* what;
        platform::Size client;
        std::int32_t width;
        std::int32_t height;
        bool commentaryShown;
        platform::Rect expected;
    } cases[] = {
        {"wide room, band", {640, 480}, 400, 300, true, {51, 65, 538, 404}},
        {"tall room, no band", {640, 480}, 400, 300, false, {16, 12, 608, 456}},
        {"upright picture, band", {640, 480}, 300, 400, true, {168, 65, 303, 404}},
        {"one column", {640, 480}, 1, 5000, false, {319, 12, 1, 456}},
        {"one row", {640, 480}, 5000, 1, false, {16, 239, 608, 1}},
        {"20 columns", {640, 480}, 20, 5000, false, {319, 12, 2, 456}},
        {"30 columns", {640, 480}, 30, 5000, false, {318, 12, 3, 456}},
        {"window of one row", {640, 1}, 160, 120, false, {319, 0, 1, 1}},
        {"window of no rows", {640, 0}, 160, 120, false, {}},
        {"no room under the band", {640, 55}, 160, 120, true, {}},
    };
    // The case name is streamed into each failure so the failing row can be identified.
    for (const auto& c : cases) {
        EXPECT_EQ(picturePlacement(c.client, c.width, c.height, c.commentaryShown), c.expected)
            << c.what;
    }
}

// The margins left and right, and above and below (under the band), differ by a pixel at most.
TEST(PicturePlacement, LeavesEqualMarginsOnBothSides) {
    // The odd size 1021 x 333, with and without the band, makes the spare space odd, so centring
    // by integer halving must leave at most one extra pixel on one side.
    for (const bool band : {false, true}) {
        for (const platform::Size client : {platform::Size{640, 480}, platform::Size{1021, 333}}) {
            const platform::Rect area = pictureArea(client, band);
            const platform::Rect at = picturePlacement(client, 160, 120, band);
            const std::int32_t left = at.x - area.x;
            const std::int32_t right = area.x + area.width - at.x - at.width;
            const std::int32_t top = at.y - area.y;
            const std::int32_t bottom = area.y + area.height - at.y - at.height;
            EXPECT_LE(std::abs(left - right), 1) << client.width << " x " << client.height;
            EXPECT_LE(std::abs(top - bottom), 1) << client.width << " x " << client.height;
        }
    }
}

// A map of one column or one row, drawn at its placement, shows in the window.
TEST(PicturePlacement, AThinMapShowsInTheWindow) {
    for (const auto [width, height] :
         {std::pair{1, 5000}, std::pair{5000, 1}, std::pair{20, 5000}}) {
        // Four bytes per pixel, all set to 0xff, which the test expects to draw as kWhite.
        platform::PixelBuffer map{width, height, {}};
        map.bytes.assign(static_cast<std::size_t>(width) * height * 4, 0xff);
        platform::Canvas canvas(640, 480);
        canvas.drawStretched(map, picturePlacement({640, 480}, width, height, false));
        std::int32_t lit = 0;
        for (std::int32_t y = 0; y < canvas.height(); ++y) {
            for (std::int32_t x = 0; x < canvas.width(); ++x) {
                lit += canvas.at(x, y) == platform::kWhite;
            }
        }
        // 456 is the placed height of the tall maps, one lit pixel per row at least. The 5000 x 1
        // map is placed 608 wide, so it also passes.
        EXPECT_GE(lit, 456) << width << " x " << height;
    }
}

}  // namespace
}  // namespace lens
