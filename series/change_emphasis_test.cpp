#include "series/change_emphasis.h"

#include <gtest/gtest.h>

#include <vector>

namespace series {
namespace {

constexpr platform::Colour kGrey200{200, 200, 200};
constexpr platform::Colour kMagenta{255, 0, 255};  // a colour no picture here has

struct Picture {
    platform::PixelBuffer pixels;
    ChangeMask changes;

    Picture(std::int32_t width, std::int32_t height) : pixels{width, height, {}} {
        pixels.bytes.assign(static_cast<std::size_t>(width) * height * 4, 255);
        changes.assign(static_cast<std::size_t>(width) * height, 0);
    }
    void set(std::int32_t x, std::int32_t y, std::uint8_t grey, bool changed) {
        const auto pixel = static_cast<std::size_t>(y) * pixels.width + x;
        std::fill_n(&pixels.bytes[pixel * 4], 3, grey);
        changes[pixel] = changed ? 1 : 0;
    }
    platform::Canvas drawn(platform::Rect target, std::int32_t width, std::int32_t height) const {
        platform::Canvas canvas(width, height);
        canvas.drawStretched(pixels, target);
        keepChangesVisible(canvas, {0, 0, width, height}, pixels, changes, target);
        return canvas;
    }
};

// A change of 3 x 3 pixels in a picture shrunk ten times shows at full strength in the one
// canvas pixel over it; the rest stays as averaged.
TEST(KeepChangesVisible, AShrunkChangeKeepsItsColour) {
    Picture picture(100, 100);
    for (std::int32_t y = 51; y < 54; ++y) {
        for (std::int32_t x = 51; x < 54; ++x) {
            picture.set(x, y, 200, true);
        }
    }
    const platform::Canvas canvas = picture.drawn({0, 0, 10, 10}, 10, 10);
    EXPECT_EQ(canvas.at(5, 5), kGrey200);
    EXPECT_EQ(canvas.at(4, 5), platform::kWhite);
    EXPECT_EQ(canvas.at(6, 6), platform::kWhite);
}

TEST(KeepChangesVisible, TheDarkestChangeWinsAndUnchangedPixelsDoNot) {
    Picture picture(100, 100);
    picture.set(10, 10, 180, true);
    picture.set(12, 13, 90, true);
    picture.set(15, 15, 0, false);  // a black class that does not change
    picture.set(80, 80, 0, false);
    const platform::Canvas canvas = picture.drawn({0, 0, 5, 5}, 5, 5);
    EXPECT_EQ(canvas.at(0, 0), (platform::Colour{90, 90, 90}));
    platform::Canvas averaged(5, 5);
    averaged.drawStretched(picture.pixels, {0, 0, 5, 5});
    EXPECT_EQ(canvas.at(4, 4), averaged.at(4, 4));
}

// Enlarged, every picture pixel has canvas pixels of its own: nothing to keep.
TEST(KeepChangesVisible, LeavesAnEnlargedPictureAlone) {
    Picture picture(4, 3);
    picture.set(1, 1, 90, true);
    platform::Canvas averaged(40, 30);
    averaged.drawStretched(picture.pixels, {0, 0, 40, 30});
    const platform::Canvas canvas = picture.drawn({0, 0, 40, 30}, 40, 30);
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(canvas.at(x, y), averaged.at(x, y)) << x << ", " << y;
        }
    }
}

// canvasPixelsOver names exactly the canvas pixels whose part of the picture holds the pixel,
// for ratios that do and do not divide evenly.
TEST(KeepChangesVisible, CanvasPixelsOverAPicturePixel) {
    for (const platform::Rect target : {platform::Rect{0, 0, 10, 10}, platform::Rect{7, 3, 13, 7},
                                        platform::Rect{-5, 2, 3, 31}}) {
        Picture picture(37, 23);
        for (const std::int32_t pixel : {0, 36, 5 * 37 + 11, 37 * 23 - 1}) {
            picture.changes.assign(picture.changes.size(), 0);
            picture.changes[static_cast<std::size_t>(pixel)] = 1;
            std::fill_n(&picture.pixels.bytes[static_cast<std::size_t>(pixel) * 4], 3, 0);
            platform::Canvas canvas(40, 40);
            canvas.clear(platform::kWhite);
            keepChangesVisible(canvas, {0, 0, 40, 40}, picture.pixels, picture.changes, target);
            const platform::Rect over = canvasPixelsOver(pixel, picture.pixels, target);
            for (std::int32_t y = 0; y < 40; ++y) {
                for (std::int32_t x = 0; x < 40; ++x) {
                    const bool inside = x >= over.x && x < over.x + over.width && y >= over.y &&
                                        y < over.y + over.height;
                    ASSERT_EQ(canvas.at(x, y) == platform::kBlack, inside)
                        << pixel << " at " << x << ", " << y;
                }
            }
            std::fill_n(&picture.pixels.bytes[static_cast<std::size_t>(pixel) * 4], 3, 255);
        }
    }
}

// Redrawing a shrunk picture where some of its pixels changed: every canvas pixel over one of
// them comes out as drawing the whole would make it, whether the changes there are the listed
// pixels or marks of earlier steps, and a canvas pixel over none of them is left as it was.
// Several listed pixels share canvas pixels; the targets divide evenly, unevenly and lie partly
// off the canvas.
TEST(KeepChangesVisible, OverChangedPixelsAsTheWholeAndNothingElse) {
    for (const platform::Rect target : {platform::Rect{0, 0, 10, 10}, platform::Rect{3, 2, 13, 7},
                                        platform::Rect{-5, 2, 9, 31}}) {
        SCOPED_TRACE(::testing::Message() << target.x << ", " << target.y << ", " << target.width
                                          << " x " << target.height);
        Picture picture(37, 23);
        picture.set(4, 4, 150, true);  // an earlier step's change
        picture.set(5, 4, 90, true);
        picture.set(6, 5, 200, true);
        picture.set(30, 20, 60, true);
        picture.set(20, 10, 0, false);  // a black class that does not change
        const std::vector<std::int32_t> listed = {4 * 37 + 5, 5 * 37 + 6, 20 * 37 + 30};
        const platform::Canvas whole = picture.drawn(target, 40, 40);
        platform::Canvas redrawn(40, 40);
        redrawn.clear(kMagenta);
        keepChangesVisibleOver(redrawn, listed, picture.pixels, picture.changes, target);
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 40; ++x) {
                bool overListed = false;
                for (const std::int32_t pixel : listed) {
                    const platform::Rect over = canvasPixelsOver(pixel, picture.pixels, target);
                    overListed = overListed || (x >= over.x && x < over.x + over.width &&
                                                y >= over.y && y < over.y + over.height);
                }
                ASSERT_EQ(redrawn.at(x, y), overListed ? whole.at(x, y) : kMagenta)
                    << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace series
