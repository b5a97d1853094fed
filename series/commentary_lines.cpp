#include "series/commentary_lines.h"

#include <algorithm>
#include <limits>

namespace series {
namespace {

constexpr RgbColour kWhite{};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::uint8_t lowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value));
}

// Reads one component up to the next comma and drops it with the comma; 0 without a comma.
std::int32_t takeComponent(std::string_view& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return 0;
    }
    std::int32_t value = readDecimal(text.substr(0, comma));
    text.remove_prefix(comma + 1);
    return value;
}

// The next colour tag of `body`: where "<RGB(" starts and where the ")" after it is; npos for
// both when there is no complete tag.
struct TagPosition {
    std::size_t open = std::string_view::npos;
    std::size_t close = std::string_view::npos;
    bool found() const { return close != std::string_view::npos; }
};

TagPosition findColourTag(std::string_view body) {
    TagPosition tag;
    tag.open = body.find(kColourTagOpen);
    if (tag.open != std::string_view::npos) {
        tag.close = body.find(')', tag.open);
    }
    return tag;
}

// Whether `text` is one whole number from 0 to 255, white space around it allowed.
bool isColourValue(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), isDigit)) {
        return false;
    }
    return readDecimal(text) <= 255;
}

bool isPlainColour(std::string_view values) {
    for (int component = 0; component < 2; ++component) {
        const std::size_t comma = values.find(',');
        if (comma == std::string_view::npos || !isColourValue(values.substr(0, comma))) {
            return false;
        }
        values.remove_prefix(comma + 1);
    }
    return isColourValue(values);
}

// Walks `body` as the window draws it, handing `visit` each piece with the colour tag that
// opens it ("<RGB(r,g,b)"), or an empty tag for a plain piece: the plain piece before a tag even
// when empty, the coloured piece up to the next ">" (empty when there is none), and the plain
// rest when there is one. A "<RGB(" inside a coloured piece is text of that piece.
template <typename Visit>
void walkPieces(std::string_view body, Visit visit) {
    for (TagPosition tag = findColourTag(body); tag.found(); tag = findColourTag(body)) {
        visit(body.substr(0, tag.open), std::string_view{});
        const std::string_view tagText = body.substr(tag.open, tag.close + 1 - tag.open);
        body.remove_prefix(tag.close + 1);
        const std::size_t end = body.find('>');
        if (end == std::string_view::npos) {
            visit(std::string_view{}, tagText);
            continue;
        }
        visit(body.substr(0, end), tagText);
        body.remove_prefix(end + 1);
    }
    if (!body.empty()) {
        visit(body, std::string_view{});
    }
}

}  // namespace

std::string_view colourValues(std::string_view tag) {
    return tag.substr(kColourTagOpen.size(), tag.size() - kColourTagOpen.size() - 1);
}

std::string_view firstOddColourTag(std::string_view body) {
    std::string_view odd;
    walkPieces(body, [&odd](std::string_view, std::string_view tag) {
        if (odd.empty() && !tag.empty() && !isPlainColour(colourValues(tag))) {
            odd = tag;
        }
    });
    return odd;
}

std::int32_t readDecimal(std::string_view text) {
    constexpr std::int64_t kBeyond = std::int64_t{1} << 32;  // far enough to clamp either way
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyond);
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

RgbColour readColour(std::string_view text) {
    std::int32_t red = takeComponent(text);
    std::int32_t green = takeComponent(text);
    std::int32_t blue = readDecimal(text);
    return {lowByte(red), lowByte(green), lowByte(blue)};
}

CommentaryLine splitSegments(std::string_view body, const TextMeasure& measure) {
    CommentaryLine segments;
    walkPieces(body, [&](std::string_view text, std::string_view tag) {
        const RgbColour colour = tag.empty() ? kWhite : readColour(colourValues(tag));
        segments.push_back({measure(text), colour, std::string(text)});
    });
    return segments;
}

void addCommentaryLine(std::string_view line, const TextMeasure& measure, CommentaryLines& lines) {
    std::size_t tagEnd = line.find(']');
    if (tagEnd == std::string_view::npos) {
        return;
    }
    // The tag's first character (normally "[") is skipped whatever it is.
    std::string_view number = line.substr(0, tagEnd);
    if (!number.empty()) {
        number.remove_prefix(1);
    }
    std::int64_t map = std::int64_t{readDecimal(number)} - 1;
    if (map < 0 || map >= static_cast<std::int64_t>(lines.size())) {
        return;
    }
    auto& entry = lines[static_cast<std::size_t>(map)];
    if (!entry) {
        entry = splitSegments(line.substr(tagEnd + 1), measure);
    }
}

CommentaryLines readCommentaryLines(CommentaryReader& reader, std::int32_t lineCount,
                                    std::int32_t mapCount, const TextMeasure& measure) {
    CommentaryLines lines(static_cast<std::size_t>(std::max(mapCount, 0)));
    for (std::int32_t i = 0; i < lineCount; ++i) {
        addCommentaryLine(reader.readLine(), measure, lines);
    }
    return lines;
}

}  // namespace series
