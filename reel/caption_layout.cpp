/*
 * Wraps a commentary line into at most kCaptionMaxLines rows of positioned pieces. piecesOf splits
 * plain segments into measured words, and layOutCaption places them left to right, opening a new
 * row when one is full. endWithEllipsis trims the last row so that "..." fits, either when pieces
 * remain after the last allowed row or when one piece overflows a line. Each piece's x is where
 * the piece before it on its row ends, so rowEnd reads the row's used width from its last piece
 * alone.
 */
#include "reel/caption_layout.h"

namespace reel {
namespace {

constexpr std::string_view kEllipsis = "...";

using Measure = std::function<std::int32_t(std::string_view)>;

// Plain segments break after every run of spaces; a coloured one stays whole.
std::vector<CaptionPiece> piecesOf(const series::CommentaryLine& line, const Measure& measure) {
    std::vector<CaptionPiece> pieces;
    for (const auto& segment : line) {
        if (!segment.colour.isWhite()) {
            pieces.push_back({segment.text, 0, measure(segment.text), segment.colour});
            continue;
        }
        std::size_t start = 0;
        while (start < segment.text.size()) {
            // A word runs to its first space and on past every space that follows, so "grows fast.
            // " gives "grows " and "fast. ". An npos from either search means the word runs to the
            // end of the segment.
            std::size_t end = segment.text.find(' ', start);
            end = end == std::string::npos ? segment.text.size()
                                           : segment.text.find_first_not_of(' ', end);
            end = end == std::string::npos ? segment.text.size() : end;
            std::string word = segment.text.substr(start, end - start);
            pieces.push_back({word, 0, measure(word), segment.colour});
            start = end;
        }
    }
    return pieces;
}

std::int32_t rowEnd(const std::vector<CaptionPiece>& row) {
    return row.empty() ? 0 : row.back().x + row.back().width;
}

// Drops the last UTF-8 character of `text` (a byte, for text in another encoding).
void dropLastCharacter(std::string& text) {
    // Continuation bytes (10xxxxxx) are removed first and then the lead byte, so a multi-byte
    // character goes whole.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

// Shortens `row` until "..." fits after it, then adds it.
void endWithEllipsis(std::vector<CaptionPiece>& row, std::int32_t available,
                     const Measure& measure) {
    const std::int32_t ellipsis = measure(kEllipsis);
    while (!row.empty() && rowEnd(row) + ellipsis > available) {
        CaptionPiece& last = row.back();
        // A plain word loses characters one at a time and keeps at least one byte. A swatch, or a
        // word of one byte, is removed whole.
        if (last.colour.isWhite() && last.text.size() > 1) {
            dropLastCharacter(last.text);
            last.width = measure(last.text);
        } else {
            row.pop_back();
        }
    }
    row.push_back({std::string(kEllipsis), rowEnd(row), ellipsis, {}});
}

}  // namespace

CaptionRows layOutCaption(const series::CommentaryLine& line, std::int32_t available,
                          const Measure& measure) {
    const std::vector<CaptionPiece> pieces = piecesOf(line, measure);
    CaptionRows rows(1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A swatch goes to the next line together with the word it stands for.
        const bool swatch = !pieces[i].colour.isWhite() && i + 1 < pieces.size();
        const std::int32_t needed = pieces[i].width + (swatch ? pieces[i + 1].width : 0);
        // A piece that overflows an empty row is placed there anyway rather than opening another
        // row, and the check after placing cuts it.
        if (rowEnd(rows.back()) + needed > available && !rows.back().empty()) {
            if (static_cast<std::int32_t>(rows.size()) == kCaptionMaxLines) {
                endWithEllipsis(rows.back(), available, measure);
                return rows;
            }
            rows.emplace_back();
        }
        CaptionPiece placed = pieces[i];
        placed.x = rowEnd(rows.back());
        rows.back().push_back(std::move(placed));
        if (rowEnd(rows.back()) > available) {  // one piece wider than a whole line
            endWithEllipsis(rows.back(), available, measure);
            return rows;
        }
    }
    return rows;
}

}  // namespace reel
