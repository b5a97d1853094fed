#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};

// A picture drawn as text, one character per pixel, the first string the top row.
PixelBuffer pictureFromText(const std::vector<std::string>& rows) {
    PixelBuffer picture{
        static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()), {}};
    for (const auto& row : rows) {
        for (char c : row) {
            const Colour colour = c == 'r' ? kRed : c == 'b' ? kBlue : c == 'k' ? kBlack : kWhite;
            picture.bytes.insert(picture.bytes.end(), {colour.blue, colour.green, colour.red, 0});
        }
    }
    return picture;
}

// The canvas as text: r, b, k and w for red, blue, black and white, '?' for anything else.
std::vector<std::string> canvasText(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            const Colour c = canvas.at(x, y);
            row += c == kRed ? 'r' : c == kBlue ? 'b' : c == kBlack ? 'k' : c == kWhite ? 'w' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Canvas, StartsBlackAndFillsOnlyWhatLiesInside) {
    Canvas canvas(4, 3);
    EXPECT_EQ(canvasText(canvas), (std::vector<std::string>{"kkkk", "kkkk", "kkkk"}));
    canvas.fill({-2, 1, 4, 5}, kRed);
    canvas.fill({3, -1, 9, 2}, kBlue);
    canvas.fill({1, 0, 0, 3}, kWhite);  // empty
    EXPECT_EQ(canvasText(canvas), (std::vector<std::string>{"kkkb", "rrkk", "rrkk"}));
    canvas.clear(kWhite);
    EXPECT_EQ(canvasText(canvas), (std::vector<std::string>{"wwww", "wwww", "wwww"}));
}

TEST(Canvas, BlendsByCoverage) {
    Canvas canvas(1, 1);
    canvas.clear(kWhite);
    canvas.blend(0, 0, kBlack, 0);
    EXPECT_EQ(canvas.at(0, 0), kWhite);
    canvas.blend(0, 0, kRed, 128);
    EXPECT_EQ(canvas.at(0, 0), (Colour{255, 127, 127}));
    canvas.blend(0, 0, kBlue, 255);
    EXPECT_EQ(canvas.at(0, 0), kBlue);
    canvas.blend(1, 0, kRed, 255);  // outside: nothing happens
}

// An "F" in red on blue: a flip or a red-blue swap shows at once.
const std::vector<std::string> kLetterF = {"rrr", "rbb", "rrb", "rbb"};

TEST(Canvas, StretchKeepsOrientationAndColoursAtOneToOneAndWhenEnlarged) {
    Canvas same(5, 6);
    same.drawStretched(pictureFromText(kLetterF), {1, 1, 3, 4});
    EXPECT_EQ(canvasText(same),
              (std::vector<std::string>{"kkkkk", "krrrk", "krbbk", "krrbk", "krbbk", "kkkkk"}));

    Canvas twice(6, 8);
    twice.drawStretched(pictureFromText(kLetterF), {0, 0, 6, 8});
    EXPECT_EQ(canvasText(twice),
              (std::vector<std::string>{"rrrrrr", "rrrrrr", "rrbbbb", "rrbbbb", "rrrrbb", "rrrrbb",
                                        "rrbbbb", "rrbbbb"}));
}

TEST(Canvas, ShrinkingAveragesSoThinLinesStayVisible) {
    // A one-pixel black line in white, shrunk to a third: nearest-neighbour sampling would
    // keep it whole or lose it, averaging leaves a grey column of a third black.
    const std::vector<std::string> rows(9, "wwwwkwwww");
    Canvas canvas(3, 3);
    canvas.drawStretched(pictureFromText(rows), {0, 0, 3, 3});
    for (std::int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(canvas.at(0, y), kWhite);
        EXPECT_EQ(canvas.at(1, y), (Colour{170, 170, 170}));
        EXPECT_EQ(canvas.at(2, y), kWhite);
    }
}

TEST(Canvas, StretchWeighsPartlyCoveredPixels) {
    // Two pixels over three: the middle target pixel covers half of each.
    Canvas canvas(3, 1);
    canvas.drawStretched(pictureFromText({"rb"}), {0, 0, 3, 1});
    EXPECT_EQ(canvas.at(0, 0), kRed);
    EXPECT_EQ(canvas.at(1, 0), (Colour{128, 0, 128}));
    EXPECT_EQ(canvas.at(2, 0), kBlue);
}

TEST(Canvas, StretchClipsToTheCanvasAndSkipsEmptyTargets) {
    Canvas canvas(3, 3);
    canvas.drawStretched(pictureFromText(kLetterF), {-1, -2, 3, 4});
    EXPECT_EQ(canvasText(canvas), (std::vector<std::string>{"rbk", "bbk", "kkk"}));
    for (const Rect empty : {Rect{0, 0, 0, 3}, Rect{0, 0, 3, -1}, Rect{0, 0, -3, -3}}) {
        Canvas untouched(3, 3);
        untouched.drawStretched(pictureFromText(kLetterF), empty);
        EXPECT_EQ(canvasText(untouched), (std::vector<std::string>{"kkk", "kkk", "kkk"}));
    }
}

// Nearest-neighbour enlarging: every picture pixel a sharp block, the "F" neither flipped nor
// swapped, the blocks of a picture placed partly off the canvas clipped; no colour is mixed.
TEST(Canvas, NearestEnlargesIntoSharpBlocksAndClips) {
    Canvas canvas(7, 9);
    canvas.drawNearest(pictureFromText(kLetterF), {1, 1, 6, 8});
    EXPECT_EQ(canvasText(canvas),
              (std::vector<std::string>{"kkkkkkk", "krrrrrr", "krrrrrr", "krrbbbb", "krrbbbb",
                                        "krrrrbb", "krrrrbb", "krrbbbb", "krrbbbb"}));
    Canvas clipped(3, 3);
    // 3 x 2 canvas pixels a picture pixel: the canvas shows column 1 of rows 1, 1 and 2.
    clipped.drawNearest(pictureFromText(kLetterF), {-3, -2, 9, 8});
    EXPECT_EQ(canvasText(clipped), (std::vector<std::string>{"bbb", "bbb", "rrr"}));
    Canvas untouched(3, 3);
    untouched.drawNearest(pictureFromText(kLetterF), {0, 0, 0, 4});
    EXPECT_EQ(canvasText(untouched), (std::vector<std::string>{"kkk", "kkk", "kkk"}));
}

// Redrawing only where the picture changed gives the canvas a full redraw gives, for shrunk and
// enlarged pictures, placed inside the canvas or reaching beyond it.
TEST(Canvas, RedrawingChangedPixelsMatchesAFullRedraw) {
    const std::int32_t width = 23;
    const std::int32_t height = 17;
    PixelBuffer picture{width, height, PictureBytes(width * height * 4)};
    for (std::size_t i = 0; i < picture.bytes.size(); ++i) {
        picture.bytes[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    const std::vector<std::int32_t> changed = {
        0, 5, 6, 7, 22, 23, 200, 390 - 1, width * height - 1};
    const Rect targets[] = {{2, 3, 9, 7}, {-4, -3, 10, 8}, {1, 2, 50, 33}, {-30, -9, 61, 40}};
    for (const Rect& target : targets) {
        Canvas partial(20, 15);
        partial.drawStretched(picture, target);
        PixelBuffer after = picture;
        for (const std::int32_t index : changed) {
            after.bytes[static_cast<std::size_t>(index) * 4] ^= 0xFF;
            after.bytes[static_cast<std::size_t>(index) * 4 + 2] += 91;
        }
        partial.drawStretchedPixels(after, target, changed);
        Canvas full(20, 15);
        full.drawStretched(after, target);
        for (std::int32_t y = 0; y < 15; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                ASSERT_EQ(partial.at(x, y), full.at(x, y))
                    << x << ", " << y << " in " << target.x << ", " << target.y;
            }
        }
    }
}

}  // namespace
}  // namespace platform
