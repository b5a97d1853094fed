/*
 * Checks the commentary parsing rules with gtest: readDecimal's atoi reading, readColour's
 * low-byte and missing-comma rules, firstOddColourTag, the splitting of a line into plain and
 * coloured pieces, how a tag's number picks a map, and reading a whole file through
 * CommentaryReader. Lines go through addCommentaryLine into three maps by default, and a font of
 * seven pixels per character is used. Comparing each segment's width with its text then shows that
 * the measure ran on exactly that text.
 */
#include "series/commentary_lines.h"

#include <gtest/gtest.h>

#include <limits>

#include "testing/test_support.h"

namespace series {
namespace {

// Spelled out as 255,255,255, the same as RgbColour's defaults; every plain piece must carry it.
constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kRed{255, 0, 0};

// A font in which every character is 7 pixels wide, so widths show which text was measured.
std::int32_t sevenPerCharacter(std::string_view text) {
    return static_cast<std::int32_t>(7 * text.size());
}

// Holds only text and colour; piecesOf checks the width separately.
struct Piece {
    std::string text;
    RgbColour colour;
};

std::vector<Piece> piecesOf(const CommentaryLine& line) {
    std::vector<Piece> pieces;
    for (const auto& segment : line) {
        // The width must be 7 * text length, e.g. "red" gives 21, or the measure saw some other
        // text.
        EXPECT_EQ(segment.width, sevenPerCharacter(segment.text)) << segment.text;
        pieces.push_back({segment.text, segment.colour});
    }
    return pieces;
}

void expectPieces(const CommentaryLine& line, const std::vector<Piece>& expected) {
    auto pieces = piecesOf(line);
    // An assertion, so that a count mismatch stops before the loop indexes past either vector.
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].text, expected[i].text) << "segment " << i;
        EXPECT_EQ(pieces[i].colour, expected[i].colour) << "segment " << i;
    }
}

// With the default of three maps, tags 1 to 3 are valid and land in entries 0 to 2.
CommentaryLines parse(const std::vector<std::string>& fileLines, std::int32_t mapCount = 3) {
    CommentaryLines lines(static_cast<std::size_t>(mapCount));
    for (const auto& line : fileLines) {
        addCommentaryLine(line, sevenPerCharacter, lines);
    }
    return lines;
}

TEST(ReadDecimal, ReadsAsAtoiDoesAndClampsBeyond32Bits) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // "- 5" gives 0 because the space after the sign ends the digits. "2147483648" clamps to the
    // largest 32-bit value instead of wrapping.
    const Case cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"\t\n+3", 3},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ReadColour, KeepsLowEightBitsAndTreatsMissingCommasAsZero) {
    struct Case {
        const char* text;
        RgbColour colour;
    };
    // "256,300,-1" keeps low bytes: 256 gives 0, 300 - 256 gives 44, -1 gives 255. A huge positive
    // value clamps to 0x7FFFFFFF, whose low byte is 255; a huge negative one clamps to the
    // smallest value, whose low byte is 0.
    const Case cases[] = {
        {"255,0,0", {255, 0, 0}},
        {" 7 , 8 ,9", {7, 8, 9}},
        {"256,300,-1", {0, 44, 255}},
        {",,", {0, 0, 0}},                            // empty values are 0
        {"255", {0, 0, 255}},                         // no comma: red and green 0, the text is blue
        {"1,2", {1, 0, 2}},                           // one comma: green 0
        {"99999999999,-99999999999,0", {255, 0, 0}},  // clamped, then the low 8 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readColour(c.text), c.colour) << c.text;
    }
}

TEST(FirstOddColourTag, FindsTheFirstTagThatIsNotThreeNumbersUpTo255) {
    struct Case {
        const char* line;
        const char* odd;  // empty when every tag reads as three numbers
    };
    // Spaces around each number are allowed, so the first case has no odd tag. Without a ")" there
    // is no tag at all, and so nothing odd.
    const Case cases[] = {
        {"<RGB(255,0,0)   >forest <RGB( 7, 8 ,9)>", ""},
        {"no tag at all", ""},
        {"<RGB(255,0,0 without its bracket", ""},  // plain text, no tag
        {"a <RGB(zz,1,1)   >bad", "<RGB(zz,1,1)"},
        {"<RGB(1,2,3)>ok <RGB(256,0,0)>wraps", "<RGB(256,0,0)"},
        {"<RGB(255)>one number", "<RGB(255)"},
        {"<RGB(1,2,3,4)>four", "<RGB(1,2,3,4)"},
        {"<RGB(-1,0,0)>sign", "<RGB(-1,0,0)"},
        {"<RGB(,,)>empty", "<RGB(,,)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstOddColourTag(c.line), std::string_view(c.odd)) << c.line;
    }
}

TEST(CommentaryLines, SplitsPlainAndColouredPieces) {
    struct Case {
        const char* line;
        std::vector<Piece> pieces;
    };
    // The plain piece before a tag is kept even when empty. The coloured piece is the text between
    // ")" and ">", e.g. three spaces. With no ">" the coloured piece is empty and the text after
    // ")" becomes the plain rest. Lowercase "<rgb(" and "<RGB (" are not tags.
    const Case cases[] = {
        {"[2]Urban growth", {{"Urban growth", kWhite}}},
        {"[2]<RGB(255,0,0)   >built-up", {{"", kWhite}, {"   ", kRed}, {"built-up", kWhite}}},
        {"[2]A <RGB(255, 0, 0)red> B", {{"A ", kWhite}, {"red", kRed}, {" B", kWhite}}},
        {"[2]<RGB(1,2,3)no end", {{"", kWhite}, {"", {1, 2, 3}}, {"no end", kWhite}}},
        {"[2]a<RGB(1,2,3 b", {{"a<RGB(1,2,3 b", kWhite}}},  // no ")": plain text
        {"[2]a > b <rgb(1,2,3)c> <RGB (1,2,3)d>", {{"a > b <rgb(1,2,3)c> <RGB (1,2,3)d>", kWhite}}},
        {"[2]x<RGB(0,0,255)>", {{"x", kWhite}, {"", {0, 0, 255}}}},
        {"[2]<RGB(9,9,9)a><RGB(8,8,8)b>",
         {{"", kWhite}, {"a", {9, 9, 9}}, {"", kWhite}, {"b", {8, 8, 8}}}},
        {"[2]a]b", {{"a]b", kWhite}}},  // only the first "]" ends the tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto lines = parse({c.line});
        // Every case uses tag 2, which is entry 1.
        ASSERT_TRUE(lines[1].has_value());
        expectPieces(*lines[1], c.pieces);
    }
}

TEST(CommentaryLines, TagNamesTheMapCountedFromOne) {
    struct Case {
        const char* line;
        int map;  // -1: skipped
    };
    // The tag's first character is skipped whatever it is. In "12]" the "1" is skipped, so "2"
    // names map 2. In "2]" nothing is left, readDecimal gives 0, and map -1 is skipped.
    // "99999999999" clamps, then still lies beyond three maps.
    const Case cases[] = {
        {"[1]first map", 0},
        {"[3]last map", 2},
        {"(2]any opening character", 1},
        {"[ 2]space before the number", 1},
        {"[2nd]letters after the digits", 1},
        {"12]the first digit is the opening character", 1},
        {"2]only one digit, so the number is empty", -1},
        {"[0]zero", -1},
        {"[-1]negative", -1},
        {"[4]beyond the maps", -1},
        {"[99999999999]far beyond", -1},
        {"[]empty", -1},
        {"]nothing before the bracket", -1},
        {"no bracket at all", -1},
    };
    for (const auto& c : cases) {
        auto lines = parse({c.line});
        for (int map = 0; map < 3; ++map) {
            EXPECT_EQ(lines[map].has_value(), map == c.map) << c.line << " map " << map;
        }
    }
}

TEST(CommentaryLines, FirstLineOfANumberWins) {
    // "[3]" stores a present but empty line for map 3, and the later "[3]" line does not replace
    // it.
    auto lines = parse({"[2]first", "[2]second", "[3]", "[3]after an empty line"});
    ASSERT_TRUE(lines[1].has_value());
    expectPieces(*lines[1], {{"first", kWhite}});
    ASSERT_TRUE(lines[2].has_value());
    EXPECT_TRUE(lines[2]->empty());
}

TEST(CommentaryLines, ReadsAFileWithCarriageReturnsLikeOneWithout) {
    testing_support::TemporaryDirectory folder;
    // The reader drops each "\r", so the coloured piece is two spaces with no carriage return. "no
    // tag" has no "]" and is skipped.
    const std::string text = "[2]Urban <RGB(255,0,0)  >\r\nno tag\r\n[3]Forest\r\n";
    testing_support::writeBytes(folder.file("Commentary.txt"),
                                std::vector<std::uint8_t>(text.begin(), text.end()));
    CommentaryReader reader;
    reader.open(folder.file("Commentary.txt"));
    std::int32_t lineCount = reader.countLines();
    ASSERT_EQ(lineCount, 3);
    auto lines = readCommentaryLines(reader, lineCount, 3, sevenPerCharacter);
    ASSERT_EQ(lines.size(), 3u);
    // No line names map 1, so its entry stays empty.
    EXPECT_FALSE(lines[0].has_value());
    ASSERT_TRUE(lines[1].has_value());
    expectPieces(*lines[1], {{"Urban ", kWhite}, {"  ", kRed}});
    ASSERT_TRUE(lines[2].has_value());
    expectPieces(*lines[2], {{"Forest", kWhite}});
}

}  // namespace
}  // namespace series
