/*
 * Runs the sequence file writer and reader on real files in a temporary folder. The writer tests
 * compare the exact bytes written. They also check that a run without commit leaves the earlier
 * file untouched and no temporary file behind. The reader tests walk records whole, list by list
 * or skipped, and return to a noted position. They check that each value out of bounds, or each
 * early end of the file, is blamed on the right field, value and order value, and that oversized
 * counts fail before any allocation.
 */
#include "common/sequence_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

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
    // Header 1, order count 2, sizes 0 and 2, indices 0 and 5, each as four little-endian bytes.
    std::vector<std::uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                          2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(testing_support::readBytes(path), expected);
    // commit moves the temporary file onto the final name, so none is left beside it.
    EXPECT_FALSE(std::filesystem::exists(platform::FileReplacement::temporaryPathFor(path)));
}

TEST(SequenceFileWriter, IdenticalMapsGiveTheRecordZero) {
    TemporaryDirectory folder;
    std::string path = folder.file(kSequenceFileName);
    SequenceFileWriter writer;
    ASSERT_TRUE(writer.begin(path, 2));
    // An empty record writes only the order count 0. The next writes count 1, size 1 and index -2,
    // which the writer does not range-check.
    ASSERT_TRUE(writer.append({}));
    ASSERT_TRUE(writer.append({{1}, {-2}}));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(testing_support::readBytes(path), intBytes({2, 0, 1, 1, -2}));
}

TEST(SequenceFileWriter, UncommittedRunLeavesTheEarlierFileAndNoTemporaryFile) {
    TemporaryDirectory folder;
    std::string path = folder.file(kSequenceFileName);
    testing_support::writeBytes(path, intBytes({1, 0}));
    // A stale temporary file must be replaced by begin rather than stop it.
    testing_support::writeBytes(platform::FileReplacement::temporaryPathFor(path),
                                {9, 9});  // stale
    {
        SequenceFileWriter writer;
        ASSERT_TRUE(writer.begin(path, 5));
        ASSERT_TRUE(writer.append({{1}, {0}}));
    }
    // The earlier file keeps its two integers; the new header 5 never reaches it.
    EXPECT_EQ(testing_support::readBytes(path), intBytes({1, 0}));
    EXPECT_FALSE(std::filesystem::exists(platform::FileReplacement::temporaryPathFor(path)));
}

TEST(SequenceFileWriter, UnwritableFolderIsReported) {
    SequenceFileWriter writer;
    EXPECT_FALSE(writer.begin("/nonexistent-maploom/SequenceMap.dat", 1));
    // After a failed begin there is no file, so append and commit fail as well.
    EXPECT_FALSE(writer.append({}));
    EXPECT_FALSE(writer.commit());
}

SequenceFileReader openReader(const std::string& path) {
    auto reader = SequenceFileReader::open(path);
    EXPECT_TRUE(reader) << reader.reason();
    return std::move(*reader);
}

TEST(SequenceFileReader, ReturnsToANotedRecordAndReadsItAgain) {
    TemporaryDirectory folder;
    std::string path = folder.file("data");
    // Header 2; record 0 is count 1, size 1, index 3; record 1 is count 2, sizes 1 and 1, indices
    // 0 and 2.
    testing_support::writeBytes(path, intBytes({2, 1, 1, 3, 2, 1, 1, 0, 2}));
    SequenceFileReader reader = openReader(path);
    ASSERT_TRUE(reader.readHeader());
    // kAnyPixelCount refuses only negative counts and sizes, so record 0 passes on its structure
    // alone.
    ASSERT_TRUE(reader.skipRecord(kAnyPixelCount));
    const std::uint64_t noted = reader.position();
    // The header and record 0 take four integers, 16 bytes.
    EXPECT_EQ(noted, 16u);
    ASSERT_TRUE(reader.readRecord(4));
    EXPECT_TRUE(reader.atEnd());
    // At the end no order count can be read, so a further skip fails.
    EXPECT_FALSE(reader.skipRecord(4));
    ASSERT_TRUE(reader.seek(noted));
    auto again = reader.readRecord(4);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->orderSizes, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(again->pixelIndices, (std::vector<std::int32_t>{0, 2}));
    // readHeader rewinds to byte 0 from wherever the reader stands.
    auto pairCount = reader.readHeader();
    ASSERT_TRUE(pairCount);
    EXPECT_EQ(*pairCount, 2);
    // The file is 36 bytes long, so position 37 lies past its end.
    EXPECT_FALSE(reader.seek(37));
}

TEST(SequenceFileReader, HugeCountOnAShortFileFailsWithoutAllocating) {
    TemporaryDirectory folder;
    std::string path = folder.file("data");
    // Order count 2147483647 passes the bound of kAnyPixelCount but far exceeds the one integer
    // left, so reading the sizes fails before any resize.
    testing_support::writeBytes(path, intBytes({1, 2147483647, 0}));
    SequenceFileReader reader = openReader(path);
    ASSERT_TRUE(reader.readHeader());
    const auto head = reader.readRecordHead(kAnyPixelCount);
    ASSERT_FALSE(head);
    EXPECT_EQ(head.error().field, SequenceField::kOrderSize);
    EXPECT_TRUE(head.error().fileEnds);
    auto missing = SequenceFileReader::open(folder.file("missing"));
    ASSERT_FALSE(missing);
    // The reason is the system's message for a missing file.
    EXPECT_EQ(missing.reason(), "No such file or directory");
}

// tally and lens used to wait in the open of a named pipe for a writer that never comes.
TEST(SequenceFileReader, ANamedPipeOrAFolderIsRefusedWithoutWaiting) {
    TemporaryDirectory folder;
    // A named pipe under the data file's name; both it and the folder itself are not regular
    // files, and open refuses each.
    ASSERT_EQ(mkfifo(folder.file(kSequenceFileName).c_str(), 0600), 0);
    EXPECT_FALSE(SequenceFileReader::open(folder.file(kSequenceFileName)));
    EXPECT_FALSE(SequenceFileReader::open(folder.path().string()));
}

// A data file in a temporary folder, opened past its header.
class SequenceRecordReading : public ::testing::Test {
  protected:
    SequenceFileReader& open(const std::vector<std::int32_t>& ints) {
        const std::string path = folder_.file(kSequenceFileName);
        testing_support::writeBytes(path, intBytes(ints));
        // emplace replaces the reader of an earlier case, so one fixture can open file after file.
        reader_.emplace(openReader(path));
        auto pairCount = reader_->readHeader();
        EXPECT_TRUE(pairCount);
        EXPECT_EQ(*pairCount, ints.front());
        return *reader_;
    }

    TemporaryDirectory folder_;
    std::optional<SequenceFileReader> reader_;
};

TEST_F(SequenceRecordReading, ReadsRecordsWholeOrListByListAndSkipsThem) {
    // Record 0: sizes 0 and 2, indices 0 and 5; record 1: order count 0; record 2: index 7.
    auto& reader = open({3, 2, 0, 2, 0, 5, 0, 1, 1, 7});
    auto record = reader.readRecord(8);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->orderSizes, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(record->pixelIndices, (std::vector<std::int32_t>{0, 5}));
    ASSERT_TRUE(reader.skipRecord(8));
    // The header takes 4 bytes, record 0 five integers (20 bytes) and record 1 one integer (4
    // bytes): 4 + 20 + 4 = 28.
    EXPECT_EQ(reader.position(), 28u);
    auto sizes = reader.readRecordHead(8);
    ASSERT_TRUE(sizes);
    // The head's size for order value 0 is passed on, and the single index 7 is read.
    auto list = reader.readPixelList(0, (*sizes)[0], 8);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, std::vector<std::int32_t>{7});
    EXPECT_TRUE(reader.atEnd());
}

// Every value at and just beyond its bounds, for a picture of 4 pixels: the fault names the
// field, the value and the order value whose size or list holds it.
TEST_F(SequenceRecordReading, AValueOutOfBoundsIsBlamedOnItsField) {
    using Field = SequenceField;
    struct Case {
        std::vector<std::int32_t> record;
        bool passes;
        Field field;
        std::int32_t value;
        std::int32_t orderValue;
    };
    // For example, {2, 1, 2, 3, 0, 4} is count 2 with sizes 1 and 2, list 0 = {3} and list 1 = {0,
    // 4}; index 4 lies outside 0 ... 3 in order value 1's list. In {2, 0, -1} the size -1 is
    // refused as a bound before any length check.
    const Case cases[] = {
        {{4, 0, 0, 0, 0}, true, {}, 0, 0},
        {{5, 0, 0, 0, 0, 0}, false, Field::kOrderCount, 5, -1},
        {{-1}, false, Field::kOrderCount, -1, -1},
        {{1, 4, 0, 1, 2, 3}, true, {}, 0, 0},
        {{2, 1, 5, 0}, false, Field::kOrderSize, 5, 1},
        {{2, 0, -1}, false, Field::kOrderSize, -1, 1},
        {{2, 1, 1, 3, 0}, true, {}, 0, 0},
        {{2, 1, 2, 3, 0, 4}, false, Field::kPixelIndex, 4, 1},
        {{2, 1, 1, -1, 0}, false, Field::kPixelIndex, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.record));
        // Prepends the header 1 so each case is a file of one record.
        std::vector<std::int32_t> data = {1};
        data.insert(data.end(), c.record.begin(), c.record.end());
        const auto read = open(data).readRecord(4);
        ASSERT_EQ(read.ok(), c.passes);
        if (!c.passes) {
            EXPECT_EQ(read.error().field, c.field);
            EXPECT_FALSE(read.error().fileEnds);
            EXPECT_EQ(read.error().value, c.value);
            EXPECT_EQ(read.error().orderValue, c.orderValue);
        }
    }
}

// A file that ends inside a field is a fault of that field, wherever it ends; lists that the
// sizes announce beyond the end of the file are found before any of them is read.
TEST_F(SequenceRecordReading, AFileCutShortIsBlamedOnTheFieldItEndsIn) {
    // Seven integers, 28 bytes: the header, count 2, sizes 1 and 2, then indices 0, 3 and 1.
    // length / 4 is the integer the cut lands in. A cut at 16 bytes ends after the sizes, so it is
    // blamed on the lists.
    const auto whole = intBytes({1, 2, 1, 2, 0, 3, 1});
    const std::string path = folder_.file(kSequenceFileName);
    const std::vector<SequenceField> fieldOf = {
        SequenceField::kHeader,     SequenceField::kOrderCount, SequenceField::kOrderSize,
        SequenceField::kOrderSize,  SequenceField::kPixelIndex, SequenceField::kPixelIndex,
        SequenceField::kPixelIndex,
    };
    for (std::size_t length = 0; length < whole.size(); ++length) {
        testing_support::writeBytes(path, {whole.begin(), whole.begin() + length});
        SequenceFileReader reader = openReader(path);
        auto header = reader.readHeader();
        // A header that cannot be read is blamed on itself; otherwise the record read must fail
        // because every length is short of the whole file.
        const SequenceReadFault fault = header ? reader.readRecord(4).error() : header.error();
        EXPECT_EQ(fault.field, fieldOf[length / 4]) << length << " bytes";
        EXPECT_TRUE(fault.fileEnds) << length << " bytes";
    }
}

TEST_F(SequenceRecordReading, SizesBeyondTheFileAreRefusedBeforeAnyListIsRead) {
    auto& reader = open({1, 2, 1, 2147483647, 0});
    const std::uint64_t start = reader.position();
    const SequenceRead skipped = reader.skipRecord(kAnyPixelCount);
    ASSERT_FALSE(skipped);
    EXPECT_EQ(skipped.error().field, SequenceField::kPixelIndex);
    EXPECT_EQ(skipped.error().orderValue, 1);
    // The position stops after the count and two sizes, 12 bytes on, so the refused skip never
    // moves over the lists.
    EXPECT_EQ(reader.position(), start + 12);
}

}  // namespace
}  // namespace common
