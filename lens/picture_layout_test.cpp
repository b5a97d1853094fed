#include "lens/picture_layout.h"

#include <gtest/gtest.h>

namespace lens {
namespace {

TEST(PicturePlacement, FitsThePictureIntoTheWindowWithItsAspectRatio) {
    const struct {
        const char* what;
        platform::Size outer;
        std::int32_t width;
        std::int32_t height;
        bool commentaryShown;
        platform::Rect expected;
    } cases[] = {
        {"wide room, band", {658, 517}, 400, 300, true, {31, 60, 566, 424}},
        {"tall room, no band", {658, 517}, 400, 300, false, {16, 15, 617, 462}},
        {"upright picture, band", {648, 507}, 300, 400, true, {160, 60, 310, 415}},
        {"no frame, sample series, band", {640, 480}, 160, 120, true, {47, 60, 518, 389}},
        {"window of one row", {640, 1}, 160, 120, false, {}},
        {"no room under the band", {640, 70}, 160, 120, true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picturePlacement(c.outer, c.width, c.height, c.commentaryShown), c.expected)
            << c.what;
    }
}

}  // namespace
}  // namespace lens
