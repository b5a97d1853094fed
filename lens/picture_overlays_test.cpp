#include "lens/picture_overlays.h"

#include <gtest/gtest.h>

#include "series/growth_decor.h"

namespace lens {
namespace {

using platform::Canvas;
using platform::Colour;
using platform::Rect;

constexpr Colour kInk{255, 0, 255};

// Characters 10 pixels wide, each a 6 x 12 block; lines 16 pixels high.
OverlayFont blockFont() {
    return {{[](std::string_view text) { return static_cast<std::int32_t>(text.size()) * 10; },
             [](Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text, Colour) {
                 for (std::size_t i = 0; i < text.size(); ++i) {
                     canvas.fill({x + static_cast<std::int32_t>(i) * 10, y + 2, 6, 12}, kInk);
                 }
             }},
            16};
}

// A canvas in which every pixel has a colour of its own, so that a pixel put back in the wrong
// place shows.
Canvas patterned(std::int32_t width, std::int32_t height) {
    Canvas canvas(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            canvas.fill({x, y, 1, 1}, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                       static_cast<std::uint8_t>(x ^ y)});
        }
    }
    return canvas;
}

bool sameCanvas(const Canvas& a, const Canvas& b) {
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            if (!(a.at(x, y) == b.at(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Everything is drawn where its place says, and erasing puts back every pixel it covered, also
// where the overlays reach past the canvas's edge.
TEST(PictureOverlaysTest, DrawsInItsPlacesAndErasingPutsBackWhatWasThere) {
    const Canvas before = patterned(200, 120);
    const Rect shown{10, 5, 180, 110};
    const OverlayContent content{"1990 - 2000",
                                 0.25,
                                 {{"column 3, row 4", std::nullopt}, {"1990", Colour{1, 2, 3}}},
                                 false,
                                 {}};
    const struct {
        Rect shown;
        const char* what;
    } cases[] = {{shown, "inside"}, {{-50, -30, 180, 110}, "reaching past the top-left corner"}};
    for (const auto& c : cases) {
        Canvas canvas = before;
        PictureOverlays overlays;
        overlays.draw(canvas, c.shown, content, blockFont());
        EXPECT_FALSE(sameCanvas(canvas, before)) << c.what;
        overlays.erase(canvas);
        EXPECT_TRUE(sameCanvas(canvas, before)) << c.what;
        overlays.erase(canvas);  // a second erase has nothing to put back
        EXPECT_TRUE(sameCanvas(canvas, before)) << c.what;
    }

    Canvas canvas = before;
    PictureOverlays overlays;
    overlays.draw(canvas, shown, content, blockFont());
    const series::DecorPlaces places = series::placeDecor(shown, 110, 16, 0.25);
    EXPECT_EQ(canvas.at(places.label.x, places.label.y), platform::kWhite);
    EXPECT_EQ(canvas.at(places.label.x + 4, places.label.y + 4 + 2), kInk);  // the first letter
    EXPECT_EQ(canvas.at(places.barFilled.x, places.barFilled.y), series::kProgressColour);
    EXPECT_EQ(canvas.at(places.barTrack.x, places.barTrack.y), series::kProgressTrackColour);
    // The readout at the top right: 150 + 8 pixels wide, two lines; a swatch with a dark edge.
    const Rect box = readoutBox(shown, {150, 60}, 16, false);
    EXPECT_EQ(box, (Rect{shown.x + shown.width - 4 - 158, 9, 158, 40}));
    EXPECT_EQ(canvas.at(box.x, box.y), platform::kWhite);
    EXPECT_EQ(canvas.at(box.x + 4, box.y + 4 + 16 + 1), platform::kBlack);
    EXPECT_EQ(canvas.at(box.x + 4 + 8, box.y + 4 + 16 + 8), (Colour{1, 2, 3}));
    EXPECT_EQ(canvas.at(box.x - 1, box.y), before.at(box.x - 1, box.y));
}

// The legend lies in the bottom-right corner, right of the label and above the bar, and
// erasing puts back what it covered too.
TEST(PictureOverlaysTest, DrawsTheLegendBesideTheLabelAndErasesIt) {
    const Canvas before = patterned(320, 200);
    OverlayContent content{"1990 - 2000", 0.5, {}, true, {}};
    const Colour forest{10, 120, 40};
    const Colour mine{200, 0, 40};
    content.legend = {{"Forest", forest}, {"Mine", mine}};
    Canvas canvas = before;
    PictureOverlays overlays;
    overlays.draw(canvas, {0, 0, 320, 200}, content, blockFont());
    // Lines of 16 + 4 + 60 and 16 + 4 + 40 pixels, 4 around them; the bar's 2 rows and 4 more
    // below.
    const Rect box{320 - 4 - 88, 200 - 2 - 4 - 40, 88, 40};
    EXPECT_EQ(canvas.at(box.x, box.y), platform::kWhite);
    EXPECT_EQ(canvas.at(box.x - 1, box.y), before.at(box.x - 1, box.y));
    EXPECT_EQ(canvas.at(box.x + 8, box.y + 10), forest);
    EXPECT_EQ(canvas.at(box.x + 8, box.y + 26), mine);
    EXPECT_EQ(canvas.at(box.x + 4 + 20, box.y + 4 + 2), kInk);  // "Forest"
    overlays.erase(canvas);
    EXPECT_TRUE(sameCanvas(canvas, before));
}

}  // namespace
}  // namespace lens
