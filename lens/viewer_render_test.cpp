#include "lens/viewer_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/font.h"
#include "series/change_emphasis.h"
#include "testing/test_series.h"

namespace lens {
namespace {

using platform::Canvas;
using platform::Colour;
using platform::kBlack;
using platform::kWhite;
using testing_support::TemporaryDirectory;

constexpr Colour kRed{255, 0, 0};
constexpr Colour kMarker{255, 0, 255};

// A client area of 640 x 480 in frames of 18 x 37 pixels: an outer size of 658 x 517.
constexpr platform::Size kFrame{18, 37};

Colour colourOf(const common::ColorPixel& pixel) {
    return {pixel.red, pixel.green, pixel.blue};
}

// A font in which every character is 10 pixels wide and drawn as a 6 x 20 block in a colour
// of its own, so that the canvas shows where each piece of text went.
CommentaryFont blockFont() {
    return {[](std::string_view text) { return static_cast<std::int32_t>(text.size()) * 10; },
            [](Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text, Colour) {
                for (std::size_t i = 0; i < text.size(); ++i) {
                    if (text[i] != ' ') {
                        canvas.fill({x + static_cast<std::int32_t>(i) * 10, y, 6, 20}, kMarker);
                    }
                }
            }};
}

// The commentary font of the window, drawing with the installed face.
class RealFont {
  public:
    RealFont() {
        auto opened = platform::Font::open("Times New Roman", 23);
        EXPECT_TRUE(opened) << opened.reason();
        if (opened) {
            font_ = std::move(*opened);
        }
    }
    CommentaryFont hooks() const {
        const platform::Font* font = font_.get();
        return {[font](std::string_view text) { return font->measure(text); },
                [font](Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                       Colour colour) { font->draw(canvas, x, y, text, colour); }};
    }
    bool valid() const { return font_ != nullptr; }

  private:
    std::unique_ptr<platform::Font> font_;
};

// The three-map test series with a commentary line for map 2, the later map of pair 0.
class ViewerRenderTest : public ::testing::Test {
  protected:
    void prepare(const std::string& commentary, const CommentaryFont& font) {
        testing_support::test_series::writeSeries(folder_);
        testing_support::writeBytes(
            folder_.file("Commentary.txt"),
            std::vector<std::uint8_t>(commentary.begin(), commentary.end()));
        data_.emplace(testing_support::test_series::openSeriesData(folder_));
        viewer_.emplace(*data_);
        platform::Status shown = viewer_->showPair(0);
        ASSERT_TRUE(shown) << shown.reason();
        data_->readCommentary(font.measure);
        display_.commentaryShown = data_->hasCommentary();
    }

    bool draw(const CommentaryFont& font) {
        return render(laterMapLine(*viewer_), display_, canvas_,
                      {canvas_.width() + frame_.width, canvas_.height() + frame_.height}, font,
                      {viewer_->composedImage(), view_, {}});
    }

    // Whether some pixel of the rows [top, bottom) and columns [left, right) has `colour`.
    bool anyPixel(Colour colour, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom) const {
        for (std::int32_t y = top; y < bottom; ++y) {
            for (std::int32_t x = left; x < right; ++x) {
                if (canvas_.at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    // The commentary line of map 2 is one red piece around `text`: a box of red from 3 pixels
    // left of (10, 5) to 3 pixels right of the text, 25 rows high, and white around it.
    void expectSwatchBox(const std::string& text) {
        RealFont font;
        ASSERT_TRUE(font.valid());
        prepare("[2]<RGB(255,0,0)" + text + ">\n", font.hooks());
        ASSERT_TRUE(draw(font.hooks()));
        const std::int32_t textWidth = font.hooks().measure(text);
        const std::int32_t left = 7;
        const std::int32_t right = 10 + textWidth + 3;
        for (std::int32_t y = 5; y < 30; ++y) {
            for (std::int32_t x = left; x < right; ++x) {
                ASSERT_EQ(canvas_.at(x, y), kRed) << x << ", " << y;
            }
        }
        EXPECT_EQ(canvas_.at(left - 1, 5), kWhite);
        EXPECT_EQ(canvas_.at(right, 5), kWhite);
        EXPECT_EQ(canvas_.at(left, 4), kWhite);
        EXPECT_EQ(canvas_.at(left, 30), kWhite);
        EXPECT_EQ(right - left, textWidth + 6);
    }

    TemporaryDirectory folder_;
    std::optional<series::SeriesData> data_;
    std::optional<SequenceViewer> viewer_;
    ViewerDisplay display_;
    PictureView view_;
    Canvas canvas_{640, 480};
    platform::Size frame_ = kFrame;
};

TEST_F(ViewerRenderTest, DrawsThePictureAtItsPlacementAndNothingAroundIt) {
    prepare("", blockFont());
    canvas_ = Canvas(658, 517);  // all of the window, with no frame
    frame_ = {};
    const platform::PixelBuffer& image = viewer_->composedImage();
    const struct {
        bool commentaryShown;
        platform::Rect at;  // as the placement tests work it out for a 4 x 3 picture
    } cases[] = {{true, {36, 66, 585, 439}}, {false, {16, 24, 625, 469}}};
    for (const auto& c : cases) {
        canvas_.clear(kBlack);
        display_ = {};
        display_.commentaryShown = c.commentaryShown;
        ASSERT_TRUE(draw(blockFont()));
        const std::int32_t right = c.at.x + c.at.width - 1;
        const std::int32_t bottom = c.at.y + c.at.height - 1;
        EXPECT_EQ(canvas_.at(c.at.x, c.at.y),
                  colourOf(testing_support::test_series::pixelAt(image, 0, 0)));
        EXPECT_EQ(canvas_.at(right, c.at.y),
                  colourOf(testing_support::test_series::pixelAt(image, 3, 0)));
        EXPECT_EQ(canvas_.at(c.at.x, bottom),
                  colourOf(testing_support::test_series::pixelAt(image, 0, 2)));
        EXPECT_EQ(canvas_.at(right, bottom),
                  colourOf(testing_support::test_series::pixelAt(image, 3, 2)));
        EXPECT_EQ(canvas_.at(c.at.x - 1, c.at.y), kBlack);
        EXPECT_EQ(canvas_.at(right + 1, bottom), kBlack);
        EXPECT_EQ(canvas_.at(c.at.x, c.at.y - 1), kBlack);
        EXPECT_EQ(canvas_.at(right, bottom + 1), kBlack);
        EXPECT_FALSE(display_.imageDirty);
    }
}

// The frame the window manager draws around the client area plays no part: in a 640 x 480
// client area the picture lies centred below the band, from (51, 65) to (588, 468).
TEST_F(ViewerRenderTest, ThePictureIsCentredInTheClientAreaWhateverTheFrame) {
    for (const platform::Size frame : {kFrame, platform::Size{}, platform::Size{300, 4}}) {
        prepare("[2]Forest\n", blockFont());
        canvas_.clear(kBlack);
        frame_ = frame;
        display_ = {};
        display_.commentaryShown = true;
        ASSERT_TRUE(draw(blockFont()));
        const platform::PixelBuffer& image = viewer_->composedImage();
        EXPECT_EQ(canvas_.at(51, 468),
                  colourOf(testing_support::test_series::pixelAt(image, 0, 2)));
        EXPECT_EQ(canvas_.at(588, 65),
                  colourOf(testing_support::test_series::pixelAt(image, 3, 0)));
        EXPECT_EQ(canvas_.at(50, 468), kBlack);
        EXPECT_EQ(canvas_.at(589, 65), kBlack);
        EXPECT_EQ(canvas_.at(51, 469), kBlack);
        EXPECT_EQ(canvas_.at(588, 64), kBlack);
        EXPECT_EQ(canvas_.at(588, 54), kWhite);  // the band
    }
}

TEST_F(ViewerRenderTest, DrawsOnlyWhatIsMarked) {
    prepare("[2]Forest\n", blockFont());
    ASSERT_TRUE(draw(blockFont()));
    canvas_.clear(kRed);
    EXPECT_FALSE(draw(blockFont()));
    EXPECT_EQ(canvas_.at(0, 0), kRed);
    EXPECT_EQ(canvas_.at(320, 240), kRed);

    display_.commentaryDirty = true;  // the band alone
    ASSERT_TRUE(draw(blockFont()));
    EXPECT_EQ(canvas_.at(0, 0), kWhite);
    EXPECT_EQ(canvas_.at(320, 240), kRed);

    display_.commentaryShown = false;  // a hidden band stays marked until it is shown again
    display_.commentaryDirty = true;
    EXPECT_FALSE(draw(blockFont()));
    EXPECT_TRUE(display_.commentaryDirty);
}

TEST_F(ViewerRenderTest, BandIsWhiteWithBlackTextOrReversedBlackWithWhiteText) {
    RealFont font;
    ASSERT_TRUE(font.valid());
    prepare("[1]not this one\n[2]Forest\n", font.hooks());
    const std::int32_t textWidth = font.hooks().measure("Forest");
    for (bool reversed : {false, true}) {
        const Colour band = reversed ? kBlack : kWhite;
        const Colour text = reversed ? kWhite : kBlack;
        canvas_.clear(kRed);
        display_.commentaryReversed = reversed;
        display_.markAll();
        ASSERT_TRUE(draw(font.hooks()));
        EXPECT_EQ(canvas_.at(0, 0), band);
        EXPECT_EQ(canvas_.at(639, 54), band);  // the band runs on under the frame's width
        EXPECT_NE(canvas_.at(639, 55), band);
        EXPECT_TRUE(anyPixel(text, 10, 5, 10 + textWidth + 1, 30)) << reversed;
        EXPECT_FALSE(anyPixel(text, 10 + textWidth + 2, 0, 640, 55)) << reversed;
        EXPECT_FALSE(anyPixel(text, 0, 0, 640, 4)) << reversed;
    }
}

TEST_F(ViewerRenderTest, ALegendSwatchIsABoxOfItsColourAroundThreeSpaces) {
    expectSwatchBox("   ");
}

TEST_F(ViewerRenderTest, ALegendSwatchWithoutTextIsABoxSixPixelsWide) {
    expectSwatchBox("");
}

TEST_F(ViewerRenderTest, BreaksTheLineAndDrawsTwoLinesAtMost) {
    // 60 characters from x = 10 reach x = 610, and 622 is the limit: the first segment fits,
    // the second has no space and moves whole to the next line, the third would need a third.
    prepare("[2]" + std::string(60, 'a') + "<RGB(255,255,255)" + std::string(50, 'b') + ">" +
                std::string(20, 'c') + "\n",
            blockFont());
    ASSERT_TRUE(draw(blockFont()));
    EXPECT_TRUE(anyPixel(kMarker, 600, 5, 606, 25));  // the last "a"
    EXPECT_FALSE(anyPixel(kMarker, 610, 5, 640, 30));
    EXPECT_TRUE(anyPixel(kMarker, 10, 30, 16, 50));    // the first "b"
    EXPECT_TRUE(anyPixel(kMarker, 500, 30, 506, 50));  // the last "b"
    EXPECT_FALSE(anyPixel(kMarker, 510, 30, 640, 55));
    EXPECT_FALSE(anyPixel(kMarker, 0, 55, 640, 480));  // no third line
}

// 45 changed pixels of a 3000 x 2000 map, darker than anything else, drawn fitted into
// 640 x 480: averaging alone leaves a few faint greys (the darkest 186); the window pixels over
// them show the change's own grey, whether the whole picture is drawn or only the pixels that
// changed.
TEST(RenderChanges, AFewChangedPixelsStayVisibleInTheWholeView) {
    platform::PixelBuffer picture{3000, 2000, {}};
    picture.bytes.assign(std::size_t{3000} * 2000 * 4, 255);
    series::ChangeMask changes(std::size_t{3000} * 2000, 0);
    std::vector<std::int32_t> changed;
    for (std::int32_t y = 1000; y < 1005; ++y) {
        for (std::int32_t x = 1500; x < 1509; ++x) {
            const std::int32_t pixel = y * 3000 + x;
            std::fill_n(&picture.bytes[static_cast<std::size_t>(pixel) * 4], 3, 120);
            changes[static_cast<std::size_t>(pixel)] = 1;
            changed.push_back(pixel);
        }
    }
    const auto darkest = [](const Canvas& canvas) {
        std::uint8_t least = 255;
        for (std::int32_t y = 0; y < canvas.height(); ++y) {
            for (std::int32_t x = 0; x < canvas.width(); ++x) {
                least = std::min(least, canvas.at(x, y).red);
            }
        }
        return least;
    };
    const PictureView view;
    const CommentaryFont noFont{
        [](std::string_view) { return 0; },
        [](Canvas&, std::int32_t, std::int32_t, std::string_view, Colour) {}};
    Canvas canvas(640, 480);
    canvas.clear(kWhite);  // around the picture too
    ViewerDisplay display;
    ASSERT_TRUE(render(nullptr, display, canvas, {640, 480}, noFont, {picture, view, {}, changes}));
    EXPECT_EQ(darkest(canvas), 120);

    canvas.clear(kWhite);  // the changed pixels alone
    display.pixelsDirty = true;
    ASSERT_TRUE(
        render(nullptr, display, canvas, {640, 480}, noFont, {picture, view, changed, changes}));
    EXPECT_EQ(darkest(canvas), 120);
}

}  // namespace
}  // namespace lens
