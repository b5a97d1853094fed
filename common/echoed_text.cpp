#include "common/echoed_text.h"

namespace common {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first `length` bytes of `text`, or fewer, so as not to end inside a character.
std::string_view headOf(std::string_view text, std::size_t length) {
    while (length > 0 && length < text.size() && isContinuationByte(text[length])) {
        --length;
    }
    return text.substr(0, length);
}

// The last `length` bytes of `text`, or fewer, so as not to begin inside a character.
std::string_view tailOf(std::string_view text, std::size_t length) {
    std::size_t start = text.size() - length;
    while (start < text.size() && isContinuationByte(text[start])) {
        ++start;
    }
    return text.substr(start);
}

}  // namespace

std::string echoedText(std::string_view text, std::size_t most) {
    if (text.size() <= most) {
        return std::string(text);
    }
    const std::size_t kept = most > kEllipsis.size() ? most - kEllipsis.size() : 0;
    const std::size_t tail = kept / 4;
    return std::string(headOf(text, kept - tail)) + std::string(kEllipsis) +
           std::string(tailOf(text, tail));
}

}  // namespace common
