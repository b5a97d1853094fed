// Small text helpers every layer uses, so that each is written once.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` in double quotes, as the messages name files and folders.
inline std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// `c` with A-Z lowered; every other byte as it is, so names in any encoding compare alike.
inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string text) {
    for (char& c : text) {
        c = lowerAscii(c);
    }
    return text;
}

}  // namespace platform
