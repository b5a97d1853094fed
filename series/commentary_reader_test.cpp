/*
 * Exercises CommentaryReader on real files in a temporary folder: counting lines, starting again
 * at the first line after a count, dropping carriage returns, removing the byte-order mark only at
 * the file's start, a missing file, and replacing one open file with another.
 */
#include "series/commentary_reader.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace series {
namespace {

using testing_support::TemporaryDirectory;

void writeText(const std::string& path, const std::string& text) {
    testing_support::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(CommentaryReader, CountsLinesAsTheyCanBeRead) {
    struct Case {
        const char* text;
        std::int32_t lines;
    };
    // A final line feed adds no line, while "\r\n\r\n" ends with an empty third line; "\n" alone
    // is one empty line.
    const Case cases[] = {
        {"", 0},
        {"[2]one line without a line end", 1},
        {"\n", 1},  // one empty line
        {"[2]a\n[3]b\n", 2},
        {"[2]a\r\n[3]b\r\n\r\n", 3},
        {"[2]a\n\n[3]b", 3},
    };
    TemporaryDirectory folder;
    for (const auto& c : cases) {
        writeText(folder.file("Commentary.txt"), c.text);
        CommentaryReader reader;
        reader.open(folder.file("Commentary.txt"));
        EXPECT_EQ(reader.countLines(), c.lines) << c.text;
    }
}

TEST(CommentaryReader, ReadsFromTheFirstLineAfterCountingAndDropsCarriageReturns) {
    TemporaryDirectory folder;
    writeText(folder.file("Commentary.txt"), "[2]first\r\n\r\n[3]third");
    CommentaryReader reader;
    reader.open(folder.file("Commentary.txt"));
    // A line is read before counting, so the repeat afterwards shows that countLines rewinds.
    EXPECT_EQ(reader.readLine(), "[2]first");
    ASSERT_EQ(reader.countLines(), 3);
    EXPECT_EQ(reader.readLine(), "[2]first");
    // The middle line was just "\r", and it reads as empty.
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.readLine(), "[3]third");
    EXPECT_EQ(reader.readLine(), "");  // past the end
}

TEST(CommentaryReader, ByteOrderMarkIsNoPartOfTheFirstLine) {
    TemporaryDirectory folder;
    writeText(folder.file("Commentary.txt"), "\xEF\xBB\xBF[2]first\n\xEF\xBB\xBF[3]second\n");
    CommentaryReader reader;
    reader.open(folder.file("Commentary.txt"));
    ASSERT_EQ(reader.countLines(), 2);
    EXPECT_EQ(reader.readLine(), "[2]first");
    // The mark is removed only from the file's first line; the second line keeps it.
    EXPECT_EQ(reader.readLine(), "\xEF\xBB\xBF[3]second");  // only the file's start carries it
    // Counting rewinds and marks the next line as the first again, so the mark is dropped once
    // more.
    ASSERT_EQ(reader.countLines(), 2);
    EXPECT_EQ(reader.readLine(), "[2]first");
}

TEST(CommentaryReader, MissingFileHasNoLines) {
    TemporaryDirectory folder;
    CommentaryReader reader;
    reader.open(folder.file("Commentary.txt"));
    EXPECT_EQ(reader.countLines(), 0);
    EXPECT_EQ(reader.readLine(), "");
}

TEST(CommentaryReader, OpeningAnotherFileReplacesTheFirst) {
    TemporaryDirectory folder;
    writeText(folder.file("a.txt"), "[2]a\n[3]a\n");
    writeText(folder.file("b.txt"), "[2]b\n");
    CommentaryReader reader;
    reader.open(folder.file("a.txt"));
    EXPECT_EQ(reader.readLine(), "[2]a");
    reader.open(folder.file("b.txt"));
    EXPECT_EQ(reader.countLines(), 1);
    EXPECT_EQ(reader.readLine(), "[2]b");
    // Opening a missing file closes the open one, so nothing more is read.
    reader.open(folder.file("missing.txt"));
    EXPECT_EQ(reader.readLine(), "");
}

}  // namespace
}  // namespace series
