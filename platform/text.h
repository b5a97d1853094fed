// Small text helpers every layer uses, so that each is written once.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every byte a terminal would take as a command written as visible text ("\x1b"
// for ESC): the C0 controls (line ends and tabs too, unless `keepLineEnds` keeps '\n' and
// '\r'), DEL, and the C1 controls, whether as UTF-8 (U+0080 to U+009F, "\xc2\x9b") or as lone
// bytes 0x80 to 0x9F that are no part of valid UTF-8. Valid UTF-8 stays as it is ("Création").
// Text a user gave (a file name, a legend's field, a caption) passes here before it is printed,
// so that it can neither retitle nor clear the terminal.
std::string escapeControls(std::string_view text, bool keepLineEnds = false);

// `text` in double quotes, as the messages name files and folders, its controls escaped.
inline std::string inQuotes(std::string_view text) {
    return "\"" + escapeControls(text) + "\"";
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

// The name of the file at `path`, without its folder: "b.tif" for "maps/a/b.tif".
inline std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of `path` with its closing slash ("maps/a/" for "maps/a/b.tif"), or "" for a bare
// name, so that folder + file name gives the path again.
inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace platform
