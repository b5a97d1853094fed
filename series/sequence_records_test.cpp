/*
 * Tests readRecord on small sequence files written as 4-byte integers: records read by offset in
 * any order, pixel indices checked against the picture's size, and files that end inside a record
 * or before it.
 */
#include "series/sequence_records.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/test_support.h"

namespace series {
namespace {

using common::SequenceField;
using testing_support::intBytes;
using testing_support::TemporaryDirectory;

class SequenceRecords : public ::testing::Test {
  protected:
    // Writes `ints` as "SequenceMap.dat" and opens it.
    common::SequenceFileReader& open(const std::vector<std::int32_t>& ints) {
        // Each call rewrites the file and replaces the reader held in reader_; the returned
        // reference is to that member.
        testing_support::writeBytes(folder_.file("SequenceMap.dat"), intBytes(ints));
        auto reader = common::SequenceFileReader::open(folder_.file("SequenceMap.dat"));
        EXPECT_TRUE(reader);
        reader_.emplace(std::move(*reader));
        return *reader_;
    }

    TemporaryDirectory folder_;
    std::optional<common::SequenceFileReader> reader_;
};

TEST_F(SequenceRecords, ReadsTheRecordAtItsOffset) {
    // Record 0: sizes 0 and 2, indices 0 and 5 (20 bytes); record 1: order count 0 (4 bytes);
    // record 2: one size of 1, index 7.
    auto& reader = open({3, 2, 0, 2, 0, 5, 0, 1, 1, 7});
    // Starting at byte 4 skips the leading 3; record 0 is order count 2, sizes 0 and 2, indices 0
    // and 5, five ints, so record 1 starts at 4 + 20 = 24 and record 2 at 28.
    auto record = readRecord(reader, 4, 6);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->orderSizes, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(record->pixelIndices, (std::vector<std::int32_t>{0, 5}));
    // Reading 28 before 24 shows each record depends on its offset alone.
    record = readRecord(reader, 28, 8);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pixelIndices, std::vector<std::int32_t>{7});
    record = readRecord(reader, 24, 8);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->orderSizes.empty());
    EXPECT_TRUE(record->pixelIndices.empty());
}

TEST_F(SequenceRecords, ReadingChecksThatEveryPixelLiesInsideThePicture) {
    for (std::int32_t index : {0, 11, 12, -1, 2147483647}) {
        auto record = readRecord(open({1, 1, 2, 3, index}), 4, 12);
        // With 12 pixels, 0 and 11 are inside; 12, -1 and the largest int are not, and the fault
        // carries the index as its value.
        const bool inside = index >= 0 && index < 12;
        ASSERT_EQ(record.ok(), inside) << index;
        if (!inside) {
            EXPECT_EQ(record.error().field, SequenceField::kPixelIndex) << index;
            EXPECT_FALSE(record.error().fileEnds) << index;
            EXPECT_EQ(record.error().value, index);
        }
    }
}

TEST_F(SequenceRecords, ADamagedRecordOrOneBeyondTheFileEndsInside) {
    auto& reader = open({1, 2, 1, 5, 0});  // five indices announced, one present
    auto record = readRecord(reader, 4, 12);
    ASSERT_FALSE(record);
    EXPECT_TRUE(record.error().fileEnds);
    record = readRecord(reader, 400, 12);  // past the end
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().field, SequenceField::kOrderCount);
    EXPECT_TRUE(record.error().fileEnds);
}

}  // namespace
}  // namespace series
