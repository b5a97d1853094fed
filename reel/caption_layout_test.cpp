/*
 * Checks layOutCaption with a measure of two pixels per byte. shown joins each row's texts with
 * "|", puts a swatch's text in brackets, and checks along the way that each piece starts where the
 * one before it ends. Each case compares the rows and also checks that no row ends past the
 * available width.
 */
#include "reel/caption_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reel {
namespace {

using series::CommentaryLine;
using series::RgbColour;

constexpr RgbColour kRed{200, 0, 0};

// Every byte is 2 pixels wide.
std::int32_t measure(std::string_view text) {
    return 2 * static_cast<std::int32_t>(text.size());
}

CommentaryLine line(const std::vector<std::pair<std::string, RgbColour>>& segments) {
    CommentaryLine result;
    for (const auto& [text, colour] : segments) {
        result.push_back({measure(text), colour, text});
    }
    return result;
}

// Each row as its pieces' texts joined with "|", a swatch's text in brackets.
std::vector<std::string> shown(const CaptionRows& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        std::string text;
        std::int32_t x = 0;
        for (const auto& piece : row) {
            EXPECT_EQ(piece.x, x) << piece.text;
            x += piece.width;
            text += (text.empty() ? "" : "|") +
                    (piece.colour.isWhite() ? piece.text : "[" + piece.text + "]");
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(CaptionLayout, WrapsOntoASecondLineAndCutsWhatIsLeftWithAnEllipsis) {
    const CommentaryLine legend =
        line({{"grows fast. ", {}}, {"  ", kRed}, {"town ", {}}, {"  ", kRed}, {"forest", {}}});
    // At 36 pixels, "grows fast. " takes 24. The swatch with "town " needs 4+10, reaching 38, so
    // both move down, and the second row holds "[  ]|town |[  ]|forest" in 14+4+12=30.
    const struct {
        const char* what;
        CommentaryLine line;
        std::int32_t available;
        std::vector<std::string> rows;
    } cases[] = {
        {"fits", legend, 200, {"grows |fast. |[  ]|town |[  ]|forest"}},
        {"wraps, the swatch with its word",
         legend,
         44,
         {"grows |fast. |[  ]|town ", "[  ]|forest"}},
        {"swatch moves down with its word",
         legend,
         36,
         {"grows |fast. ", "[  ]|town |[  ]|forest"}},
        {"cut on the second line", legend, 26, {"grows |fast. ", "[  ]|town |..."}},
        {"one word too long", line({{"Reservoir", {}}}), 16, {"Reser|..."}},
        {"empty", CommentaryLine{}, 10, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For "Reservoir" at 16, the 18-pixel word is placed and then cut byte by byte until its
        // width plus the 6-pixel "..." fits, which gives "Reser" at 10+6.
        const CaptionRows rows = layOutCaption(c.line, c.available, measure);
        EXPECT_EQ(shown(rows), c.rows);
        for (const auto& row : rows) {
            EXPECT_LE(row.empty() ? 0 : row.back().x + row.back().width, c.available);
        }
    }
}

}  // namespace
}  // namespace reel
