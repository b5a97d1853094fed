/*
 * Tests escapeControls on C0, DEL and C1 bytes, valid UTF-8 and stray high bytes, and checks that
 * folderOf and fileNameOf split a path so it joins back.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// One input, the text escapeControls must give back, and a label naming the case when it fails.
struct Case {
    const char* name;
    std::string text;
    std::string shown;
};

TEST(EscapeControls, WritesTerminalCommandsAsTextAndKeepsValidUtf8) {
    // In the cut sequence 0xE2 opens three bytes that "A" breaks, so both bytes are taken alone:
    // 0xE2 is above 0x9F and kept, and 0x9B is a C1 byte and escaped.
    const Case cases[] = {
        {"a title command", "map\x1b]0;owned\x07.bmp", "map\\x1b]0;owned\\x07.bmp"},
        {"clearing the screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"line ends and tabs in a name", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 controls as UTF-8",
         "\xc2\x9b"
         "2J \xc2\x85",
         "\\xc2\\x9b2J \\xc2\\x85"},
        {"C1 controls as lone bytes",
         "\x9b"
         "2J \x80",
         "\\x9b2J \\x80"},
        {"accents, CJK and emoji", "Création 地図 \xf0\x9f\x97\xba",
         "Création 地図 \xf0\x9f\x97\xba"},
        {"U+00A0 right after the C1 range", "\xc2\xa0", "\xc2\xa0"},
        {"Latin-1 letters, no valid UTF-8",
         "Cr\xe9"
         "ation",
         "Cr\xe9"
         "ation"},
        {"a cut sequence ending in a C1 byte",
         "\xe2\x9b"
         "A",
         "\xe2\\x9bA"},
        {"a backslash stays", "C:\\maps", "C:\\maps"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeControls(c.text), c.shown) << c.name;
    }
}

TEST(EscapeControls, KeepsLineEndsWhenAskedAndQuotesEscape) {
    EXPECT_EQ(escapeControls("one\r\ntwo\x1b\n", true), "one\r\ntwo\\x1b\n");
    EXPECT_EQ(inQuotes("map\x1b[2J\n.bmp"), "\"map\\x1b[2J\\x0a.bmp\"");
}

// "maps/" splits into the folder "maps/" and an empty name; every case must join back to its path.
TEST(PathParts, FolderAndFileNameGiveThePathBack) {
    const struct {
        std::string path, folder, name;
    } cases[] = {
        {"maps/a/b.tif", "maps/a/", "b.tif"},
        {"b.tif", "", "b.tif"},
        {"/b.tif", "/", "b.tif"},
        {"maps/", "maps/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(folderOf(c.path) + fileNameOf(c.path), c.path);
    }
}

}  // namespace
}  // namespace platform
