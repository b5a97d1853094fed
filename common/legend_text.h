// Small text steps the legend parsers share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common::legend_text {

// `text` without spaces, tabs and line ends around it.
std::string_view trimmed(std::string_view text);

// A whole number of at most 18 digits, with an optional sign and zeros after a point ("3.0");
// nothing otherwise.
std::optional<std::int64_t> wholeNumber(std::string_view text);

// `text` with "line N: " in front, N counted from 1.
std::string onLine(std::size_t line, const std::string& text);

}  // namespace common::legend_text
