/*
 * Text helpers the table and style readers share: trimming ASCII whitespace, reading a signed
 * whole number that may carry a zero fraction, and prefixing a message with its line number.
 */
#include "common/legend_text.h"

namespace common::legend_text {

std::string_view trimmed(std::string_view text) {
    // All-blank text becomes empty.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // "3.0" is the value 3, as a GIS that keeps every value as a number writes it.
    if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
        // "3.000" and "3." read as 3; "1.5" fails here, and ".0" leaves no digits and fails below.
        if (text.substr(point + 1).find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        text = text.substr(0, point);
    }
    // A bare sign leaves no digits and fails; at most 18 digits keeps value * 10 inside int64,
    // since 18 nines is below its maximum of about 9.22e18.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string onLine(std::size_t line, const std::string& text) {
    return "line " + std::to_string(line) + ": " + text;
}

}  // namespace common::legend_text
