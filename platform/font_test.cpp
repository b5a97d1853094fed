/*
 * Opens one face before each test and checks the face fontconfig substitutes for Times New Roman,
 * the fitted line height, advance widths, the Latin-1 fallback and where draw leaves ink.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr std::int32_t kLineHeight = 23;

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here stops the test body from running, and the message carries open's
        // reason.
        auto opened = Font::open("Times New Roman", kLineHeight);
        ASSERT_TRUE(opened) << opened.reason();
        font_ = std::move(*opened);
    }

    std::unique_ptr<Font> font_;
};

TEST_F(FontTest, FindsTheMetricCompatibleFaceAtTheLineHeight) {
    EXPECT_NE(font_->filePath().find("LiberationSerif-Regular"), std::string::npos)
        << font_->filePath();
    EXPECT_LE(font_->lineHeight(), kLineHeight);
    // The reached height must lie from 21 to 23: never above the asked height, and not far below
    // it.
    EXPECT_GE(font_->lineHeight(), kLineHeight - 2);
}

TEST_F(FontTest, MeasuresAdvanceWidths) {
    const std::int32_t space = font_->measure(" ");
    EXPECT_GT(space, 0);
    EXPECT_EQ(font_->measure(""), 0);
    EXPECT_EQ(font_->measure("   "), 3 * space);
    EXPECT_LT(font_->measure("il"), font_->measure("WM"));
    EXPECT_EQ(font_->measure("Forest land"),
              font_->measure("Forest") + space + font_->measure("land"));
}

TEST_F(FontTest, ReadsLatin1WhereTheTextIsNotUtf8) {
    // "\xE9" alone is not valid UTF-8, so it is read as Latin-1 and measures like its UTF-8 form.
    // The longer sequence is valid UTF-8 already and is kept as two characters.
    EXPECT_EQ(font_->measure("caf\xE9"), font_->measure("caf\xC3\xA9"));
    EXPECT_NE(font_->measure("caf\xC3\xA9"), font_->measure("caf\xC3\x83\xC2\xA9"));
}

TEST_F(FontTest, DrawsGlyphsInTheirColourInsideTheirBoxAndNothingElse) {
    const Colour ground{10, 200, 30};
    Canvas canvas(200, 60);
    canvas.clear(ground);
    const std::int32_t x = 20;
    const std::int32_t y = 10;
    const std::int32_t width = font_->measure("Hm");
    font_->draw(canvas, x, y, "Hm", kBlack);
    int inked = 0;
    for (std::int32_t row = 0; row < canvas.height(); ++row) {
        for (std::int32_t column = 0; column < canvas.width(); ++column) {
            const Colour c = canvas.at(column, row);
            if (c == ground) {
                continue;
            }
            // Two pixels of slack past the advance width allow for a glyph that overhangs its
            // advance.
            EXPECT_TRUE(column >= x && column < x + width + 2 && row >= y &&
                        row < y + font_->lineHeight())
                << column << ", " << row;
            inked += c == kBlack ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    // Spaces and the empty text leave the canvas as it was.
    Canvas blank(100, 30);
    font_->draw(blank, 0, 0, "   ", kWhite);
    font_->draw(blank, 0, 0, "", kWhite);
    // A new canvas is black, so black at (5, 15) shows that nothing was blended.
    EXPECT_EQ(blank.at(5, 15), kBlack);
}

}  // namespace
}  // namespace platform
