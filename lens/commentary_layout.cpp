#include "lens/commentary_layout.h"

#include <string_view>

namespace lens {
namespace {

constexpr std::int32_t kLeft = 10;
constexpr std::int32_t kTop = 5;
constexpr std::int32_t kLineHeight = 25;
constexpr std::int32_t kRightMargin = 18;
constexpr std::int32_t kLastLineTop = kTop + kLineHeight;

// The pen of the layout: where the next piece goes and the pieces so far.
struct Pen {
    std::int32_t x = kLeft;
    std::int32_t y = kTop;
    std::int32_t limit = 0;
    std::vector<CommentaryPiece> pieces;

    // An empty coloured piece still draws its box (a legend swatch); an empty white one draws
    // nothing and is left out.
    void put(std::string text, std::int32_t width, series::RgbColour colour) {
        if (!text.empty() || !colour.isWhite()) {
            pieces.push_back({x, y, width, std::move(text), colour});
        }
        x += width;
    }
    void newLine() {
        x = kLeft;
        y += kLineHeight;
    }
};

// The part of `text` that stays on the current line: up to and including the last space
// (from the second character on) whose preceding text fits; else a leading space, or nothing.
std::string_view headThatFits(std::string_view text, const Pen& pen,
                              const series::TextMeasure& measure) {
    std::size_t head = text.starts_with(' ') ? 1 : 0;
    for (std::size_t space = text.find(' ', 1); space != std::string_view::npos;
         space = text.find(' ', space + 1)) {
        if (pen.x + measure(text.substr(0, space)) > pen.limit) {
            break;
        }
        head = space + 1;
    }
    return text.substr(0, head);
}

// Puts a segment that does not fit where it is; false when the rest falls below the last line.
bool breakSegment(const series::CommentarySegment& segment, Pen& pen,
                  const series::TextMeasure& measure) {
    std::string_view rest = segment.text;
    if (rest.find(' ') != std::string_view::npos) {
        // A head without any text draws nothing, not even a box.
        const std::string_view head = headThatFits(rest, pen, measure);
        if (!head.empty()) {
            pen.put(std::string(head), measure(head), segment.colour);
        }
        rest.remove_prefix(head.size());
    }
    pen.newLine();
    if (pen.y > kLastLineTop) {
        return false;
    }
    pen.put(std::string(rest), rest.empty() ? 0 : measure(rest), segment.colour);
    return true;
}

}  // namespace

std::vector<CommentaryPiece> layOutCommentary(const series::CommentaryLine& line,
                                              std::int32_t outerWidth,
                                              const series::TextMeasure& measure) {
    Pen pen;
    pen.limit = outerWidth - kRightMargin;
    for (const auto& segment : line) {
        if (pen.x + segment.width <= pen.limit) {
            pen.put(segment.text, segment.width, segment.colour);
        } else if (!breakSegment(segment, pen, measure)) {
            break;
        }
    }
    return std::move(pen.pieces);
}

}  // namespace lens
