/*
 * Checks the commentary layout against a font of 10 pixels a character, so each expected x and
 * width can be counted by hand: fitting, moving, splitting, the two-line limit and empty segments.
 */
#include "lens/commentary_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lens {

// Lets gtest print a piece in a failure message, with its colour as red/green/blue numbers.
void PrintTo(const CommentaryPiece& piece, std::ostream* out) {
    *out << "(" << piece.x << ", " << piece.y << ", " << piece.width << ", \"" << piece.text
         << "\", " << int{piece.colour.red} << "/" << int{piece.colour.green} << "/"
         << int{piece.colour.blue} << ")";
}

namespace {

// The default colour; an empty segment of it gives no piece in the expected results, so it counts
// as white.
constexpr series::RgbColour kWhite{};
constexpr series::RgbColour kRed{255, 0, 0};

// A font in which every character is 10 pixels wide; in a window 200 pixels wide the text may
// reach x = 182, so a line from x = 10 holds 17 characters.
std::int32_t tenPerCharacter(std::string_view text) {
    return static_cast<std::int32_t>(text.size()) * 10;
}

series::CommentarySegment segment(const std::string& text, series::RgbColour colour = kWhite) {
    // The segment's width comes from the same measure the layout uses, so fitting and splitting
    // agree.
    return {tenPerCharacter(text), colour, text};
}

TEST(CommentaryLayout, BreaksAtSpacesOntoTwoLinesAtMost) {
    const std::string a15(15, 'a');
    const std::string b15(15, 'b');
    // In the split case the limit is 182: "one two three" reaches 10 + 130 = 140, but "one two
    // three four" would reach 190, so the split falls after "three ".
    const struct {
        const char* what;
        series::CommentaryLine line;
        std::vector<CommentaryPiece> expected;
    } cases[] = {
        {"one short plain segment", {segment("Forest")}, {{10, 5, 60, "Forest", kWhite}}},
        {"segments side by side",
         {segment("Forest "), segment("   ", kRed), segment(" lake")},
         {{10, 5, 70, "Forest ", kWhite}, {80, 5, 30, "   ", kRed}, {110, 5, 50, " lake", kWhite}}},
        {"a segment without a space moves whole to the next line",
         {segment("aaaaaaaaaa"), segment("bbbbbbbbb")},
         {{10, 5, 100, "aaaaaaaaaa", kWhite}, {10, 30, 90, "bbbbbbbbb", kWhite}}},
        {"a word longer than the line starts the next line and runs past the edge",
         {segment(std::string(30, 'x'))},
         {{10, 30, 300, std::string(30, 'x'), kWhite}}},
        {"split after the last space whose preceding text fits, colour on both pieces",
         {segment("one two three four", kRed)},
         {{10, 5, 140, "one two three ", kRed}, {10, 30, 40, "four", kRed}}},
        {"no word fits: only the leading space stays",
         {segment(a15), segment(" bb cc", kRed)},
         {{10, 5, 150, a15, kWhite}, {160, 5, 10, " ", kRed}, {10, 30, 50, "bb cc", kRed}}},
        {"no word fits and no leading space: nothing stays, not even a box",
         {segment(a15 + "a"), segment("bb cc", kRed)},
         {{10, 5, 160, a15 + "a", kWhite}, {10, 30, 50, "bb cc", kRed}}},
        {"the rest is not split again",
         {segment(a15), segment(" " + std::string(20, 'c') + " d")},
         {{10, 5, 150, a15, kWhite},
          {160, 5, 10, " ", kWhite},
          {10, 30, 220, std::string(20, 'c') + " d", kWhite}}},
        {"a third line is not drawn, nor anything after it",
         {segment(a15), segment(b15), segment("ccccc"), segment("d")},
         {{10, 5, 150, a15, kWhite}, {10, 30, 150, b15, kWhite}}},
        {"an empty coloured segment is a swatch of its box alone, an empty white one nothing",
         {segment("A"), segment("", kRed), segment(""), segment(" red")},
         {{10, 5, 10, "A", kWhite}, {20, 5, 0, "", kRed}, {20, 5, 40, " red", kWhite}}},
        {"a split on the second line keeps its head, its rest would start a third line",
         {segment(a15), segment(b15), segment("cc dd ee")},
         {{10, 5, 150, a15, kWhite}, {10, 30, 150, b15, kWhite}, {160, 30, 30, "cc ", kWhite}}},
    };
    // In "a third line", the second segment moves to y = 30 and ends at 160. "ccccc" would reach
    // 210 and has no space, so it would start a line at y = 55, below the last, and it is dropped
    // along with "d".
    for (const auto& c : cases) {
        EXPECT_EQ(layOutCommentary(c.line, 200, tenPerCharacter), c.expected) << c.what;
    }
}

TEST(CommentaryLayout, AWiderWindowKeepsMoreOnTheFirstLine) {
    const series::CommentaryLine line = {segment("one two three four")};
    // At 208 the limit is 190 and the whole 180-pixel segment just fits from x = 10; at 207 the
    // limit is 189 and it splits.
    EXPECT_EQ(layOutCommentary(line, 208, tenPerCharacter),
              (std::vector<CommentaryPiece>{{10, 5, 180, "one two three four", kWhite}}));
    EXPECT_EQ(layOutCommentary(line, 207, tenPerCharacter).size(), 2u);
}

}  // namespace
}  // namespace lens
