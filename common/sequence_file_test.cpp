#include "common/sequence_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::intBytes;
using testing_support::TemporaryDirectory;

TEST(SequenceFileWriter, WritesHeaderAndRecordsAsLittleEndianIntegers) {
    TemporaryDirectory folder;
    std::string path = folder.file(kSequenceFileName);
    {
        SequenceFileWriter writer;
        ASSERT_TRUE(writer.begin(path, 1));
        // Width 3: (column 0, row 0) and (column 2, row 1) switch at order value 1.
        ASSERT_TRUE(writer.append({{0, 2}, {0, 5}}));
        ASSERT_TRUE(writer.commit());
    }
    std::vector<std::uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                          2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(testing_support::readBytes(path), expected);
    EXPECT_FALSE(std::filesystem::exists(SequenceFileWriter::temporaryPathFor(path)));
}

TEST(SequenceFileWriter, IdenticalMapsGiveTheRecordZero) {
    TemporaryDirectory folder;
    std::string path = folder.file(kSequenceFileName);
    SequenceFileWriter writer;
    ASSERT_TRUE(writer.begin(path, 2));
    ASSERT_TRUE(writer.append({}));
    ASSERT_TRUE(writer.append({{1}, {-2}}));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(testing_support::readBytes(path), intBytes({2, 0, 1, 1, -2}));
}

TEST(SequenceFileWriter, UncommittedRunLeavesTheEarlierFileAndNoTemporaryFile) {
    TemporaryDirectory folder;
    std::string path = folder.file(kSequenceFileName);
    testing_support::writeBytes(path, intBytes({1, 0}));
    testing_support::writeBytes(SequenceFileWriter::temporaryPathFor(path), {9, 9});  // stale
    {
        SequenceFileWriter writer;
        ASSERT_TRUE(writer.begin(path, 5));
        ASSERT_TRUE(writer.append({{1}, {0}}));
    }
    EXPECT_EQ(testing_support::readBytes(path), intBytes({1, 0}));
    EXPECT_FALSE(std::filesystem::exists(SequenceFileWriter::temporaryPathFor(path)));
}

TEST(SequenceFileWriter, UnwritableFolderIsReported) {
    SequenceFileWriter writer;
    EXPECT_FALSE(writer.begin("/nonexistent-maploom/SequenceMap.dat", 1));
    EXPECT_FALSE(writer.append({}));
    EXPECT_FALSE(writer.commit());
}

TEST(SequenceFileReader, ReadsChecksLengthsAndReturnsToPositions) {
    TemporaryDirectory folder;
    std::string path = folder.file("data");
    testing_support::writeBytes(path, intBytes({3, -1, 7, 8, 9}));
    SequenceFileReader reader;
    ASSERT_TRUE(reader.open(path));
    std::int32_t value = 0;
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_EQ(value, -1);
    std::uint64_t noted = reader.position();
    EXPECT_EQ(noted, 8u);
    std::vector<std::int32_t> values;
    EXPECT_FALSE(reader.readInts(4, values));  // only three are left
    EXPECT_TRUE(values.empty());
    ASSERT_TRUE(reader.readInts(3, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_FALSE(reader.readInt(value));
    ASSERT_TRUE(reader.seek(noted));
    EXPECT_TRUE(reader.skipInts(2));
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(reader.skipInts(1));
}

TEST(SequenceFileReader, HugeCountOnAShortFileFailsWithoutAllocating) {
    TemporaryDirectory folder;
    std::string path = folder.file("data");
    testing_support::writeBytes(path, {1, 0, 0, 0, 2, 0});  // a value and a half
    SequenceFileReader reader;
    ASSERT_TRUE(reader.open(path));
    std::vector<std::int32_t> values;
    EXPECT_FALSE(reader.readInts(std::uint64_t{1} << 60, values));
    std::int32_t value = 0;
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_FALSE(reader.readInt(value));
    EXPECT_FALSE(SequenceFileReader().open(folder.file("missing")));
}

// tally and lens used to wait in the open of a named pipe for a writer that never comes.
TEST(SequenceFileReader, ANamedPipeOrAFolderIsRefusedWithoutWaiting) {
    TemporaryDirectory folder;
    ASSERT_EQ(mkfifo(folder.file(kSequenceFileName).c_str(), 0600), 0);
    EXPECT_FALSE(SequenceFileReader().open(folder.file(kSequenceFileName)));
    EXPECT_FALSE(SequenceFileReader().open(folder.path().string()));
}

}  // namespace
}  // namespace common
