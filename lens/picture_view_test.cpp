#include "lens/picture_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lens {
namespace {

// A 400 x 200 picture placed at (20, 60), half its size, in a canvas of 640 x 480.
constexpr platform::Rect kPlacement{20, 60, 200, 100};
constexpr platform::Rect kArea{0, 0, 640, 480};
constexpr PictureSize kPicture{400, 200};

// The picture point (in picture pixels) under canvas point (x, y).
std::pair<double, double> pictureAt(const PictureView& view, double x, double y,
                                    platform::Rect placement = kPlacement,
                                    PictureSize picture = kPicture) {
    const platform::Rect at = view.target(placement, picture);
    return {(x - at.x) * picture.width / at.width, (y - at.y) * picture.height / at.height};
}

TEST(PictureView, ZoomsAboutThePointerAndFitsAgainWhenZoomedOut) {
    PictureView view;
    EXPECT_TRUE(view.fitted());
    EXPECT_EQ(view.target(kPlacement, kPicture), kPlacement);
    const auto before = pictureAt(view, 70, 110);  // picture point (100, 100)
    view.zoomAbout(kPlacement, kArea, kPicture, 70, 110, 4);
    EXPECT_FALSE(view.fitted());
    const platform::Rect zoomed = view.target(kPlacement, kPicture);
    EXPECT_EQ(zoomed.width, 488);  // 200 * 1.25^4, rounded
    EXPECT_EQ(zoomed.height, 244);
    const auto after = pictureAt(view, 70, 110);
    EXPECT_NEAR(after.first, before.first, 1.0);
    EXPECT_NEAR(after.second, before.second, 1.0);
    EXPECT_TRUE(view.sharp());  // 1.22 canvas pixels a picture pixel
    view.zoomAbout(kPlacement, kArea, kPicture, 300, 10, -3);
    EXPECT_FALSE(view.sharp());
    view.zoomAbout(kPlacement, kArea, kPicture, 300, 10, -1);  // the placement's size: fitted
    EXPECT_TRUE(view.fitted());
    EXPECT_EQ(view.target(kPlacement, kPicture), kPlacement);
    view.zoomAbout(kPlacement, kArea, kPicture, 0, 0, -2);  // below the placement: stays fitted
    EXPECT_TRUE(view.fitted());
}

// A map of 20 x 5000 pixels is placed 2 x 456: 0.1 window pixels a column but 0.0912 a row.
// Zooming keeps the map point under the pointer on both axes.
TEST(PictureView, AThinMapZoomsTrueOnBothAxes) {
    constexpr platform::Rect placement{319, 12, 2, 456};
    constexpr PictureSize picture{20, 5000};
    PictureView view;
    const auto before = pictureAt(view, 320, 400, placement, picture);
    view.zoomAbout(placement, kArea, picture, 320, 400, 10);
    const platform::Rect zoomed = view.target(placement, picture);
    EXPECT_NEAR(zoomed.height, 456 * std::pow(1.25, 10), 1.0);
    EXPECT_NEAR(zoomed.width, 2 * std::pow(1.25, 10), 1.0);
    const auto after = pictureAt(view, 320, 400, placement, picture);
    EXPECT_NEAR(after.first, before.first, 20.0 / zoomed.width + 0.5);
    EXPECT_NEAR(after.second, before.second, 5000.0 / zoomed.height + 0.5);
}

TEST(PictureView, DraggingMovesOnlyAZoomedPicture) {
    PictureView view;
    view.panBy(kArea, kPicture, 30, -5);
    EXPECT_EQ(view.target(kPlacement, kPicture), kPlacement);
    // The corner stays; the scale stops at 64.
    view.zoomAbout(kPlacement, kArea, kPicture, 20, 60, 40);
    EXPECT_EQ(view.target(kPlacement, kPicture),
              (platform::Rect{20, 60, kPicture.width * 64, kPicture.height * 64}));
    view.panBy(kArea, kPicture, -30, 5);
    EXPECT_EQ(view.target(kPlacement, kPicture),
              (platform::Rect{-10, 65, kPicture.width * 64, kPicture.height * 64}));
    view.fit();
    EXPECT_EQ(view.target(kPlacement, kPicture), kPlacement);
}

// However far a zoomed picture is dragged, a quarter of the area (or all of a smaller picture)
// still shows it on each axis.
TEST(PictureView, DraggingKeepsPartOfThePictureInTheArea) {
    constexpr platform::Rect area{0, 55, 640, 425};
    const struct {
        std::int32_t steps;
        std::int32_t dx;
        std::int32_t dy;
    } drags[] = {{1, 5000, 5000}, {1, -5000, -5000}, {20, 100000, -100000}, {20, -100000, 100000}};
    for (const auto& drag : drags) {
        PictureView view;
        view.zoomAbout(kPlacement, area, kPicture, 100, 100, drag.steps);
        for (int i = 0; i < 5; ++i) {
            view.panBy(area, kPicture, drag.dx, drag.dy);
        }
        const platform::Rect at = view.target(kPlacement, kPicture);
        const std::int32_t shownWidth =
            std::min(at.x + at.width, area.x + area.width) - std::max(at.x, area.x);
        const std::int32_t shownHeight =
            std::min(at.y + at.height, area.y + area.height) - std::max(at.y, area.y);
        EXPECT_GE(shownWidth, std::min(at.width, area.width / 4) - 1) << drag.dx;
        EXPECT_GE(shownHeight, std::min(at.height, area.height / 4) - 1) << drag.dy;
    }
}

}  // namespace
}  // namespace lens
