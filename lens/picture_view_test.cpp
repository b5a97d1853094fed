#include "lens/picture_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lens {
namespace {

// A 400 x 200 picture placed at (20, 60), half its size.
constexpr platform::Rect kPlacement{20, 60, 200, 100};
constexpr std::int32_t kWidth = 400;
constexpr std::int32_t kHeight = 200;

// The picture point (in picture pixels) under canvas point (x, y).
std::pair<double, double> pictureAt(const PictureView& view, double x, double y) {
    const platform::Rect at = view.target(kPlacement, kWidth, kHeight);
    return {(x - at.x) * kWidth / at.width, (y - at.y) * kHeight / at.height};
}

TEST(PictureView, ZoomsAboutThePointerAndFitsAgainWhenZoomedOut) {
    PictureView view;
    EXPECT_TRUE(view.fitted());
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight), kPlacement);
    const auto before = pictureAt(view, 70, 110);  // picture point (100, 100)
    view.zoomAbout(kPlacement, kWidth, 70, 110, 4);
    EXPECT_FALSE(view.fitted());
    const platform::Rect zoomed = view.target(kPlacement, kWidth, kHeight);
    EXPECT_EQ(zoomed.width, 488);  // 200 * 1.25^4, rounded
    EXPECT_EQ(zoomed.height, 244);
    const auto after = pictureAt(view, 70, 110);
    EXPECT_NEAR(after.first, before.first, 1.0);
    EXPECT_NEAR(after.second, before.second, 1.0);
    EXPECT_TRUE(view.sharp());  // 1.22 canvas pixels a picture pixel
    view.zoomAbout(kPlacement, kWidth, 300, 10, -3);
    EXPECT_FALSE(view.sharp());
    view.zoomAbout(kPlacement, kWidth, 300, 10, -1);  // back to the placement's size: fitted
    EXPECT_TRUE(view.fitted());
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight), kPlacement);
    view.zoomAbout(kPlacement, kWidth, 0, 0, -2);  // below the placement: stays fitted
    EXPECT_TRUE(view.fitted());
}

TEST(PictureView, DraggingMovesOnlyAZoomedPicture) {
    PictureView view;
    view.panBy(30, -5);
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight), kPlacement);
    view.zoomAbout(kPlacement, kWidth, 20, 60, 40);  // the corner stays; the scale stops at 64
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight),
              (platform::Rect{20, 60, kWidth * 64, kHeight * 64}));
    view.panBy(-30, 5);
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight),
              (platform::Rect{-10, 65, kWidth * 64, kHeight * 64}));
    view.fit();
    EXPECT_EQ(view.target(kPlacement, kWidth, kHeight), kPlacement);
}

}  // namespace
}  // namespace lens
