#include "series/sequence_records.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace series {
namespace {

using testing_support::intBytes;
using testing_support::TemporaryDirectory;

class SequenceRecords : public ::testing::Test {
  protected:
    // Writes `ints` as "SequenceMap.dat" and opens it past its header.
    common::SequenceFileReader& open(const std::vector<std::int32_t>& ints) {
        testing_support::writeBytes(folder_.file("SequenceMap.dat"), intBytes(ints));
        EXPECT_TRUE(reader_.open(folder_.file("SequenceMap.dat")));
        return reader_;
    }

    TemporaryDirectory folder_;
    common::SequenceFileReader reader_;
};

TEST_F(SequenceRecords, IndexNotesWhereEachRecordStarts) {
    // Record 0: sizes 0 and 2, indices 0 and 5 (20 bytes); record 1: order count 0 (4 bytes);
    // record 2: one size of 1, index 7.
    auto& reader = open({3, 2, 0, 2, 0, 5, 0, 1, 1, 7});
    std::vector<std::uint64_t> offsets;
    EXPECT_EQ(indexRecords(reader, 3, offsets), RecordStatus::kComplete);
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{4, 24, 28}));

    common::SequenceRecord record;
    EXPECT_EQ(readRecord(reader, offsets[0], 6, record), RecordStatus::kComplete);
    EXPECT_EQ(record.orderSizes, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(record.pixelIndices, (std::vector<std::int32_t>{0, 5}));
    EXPECT_EQ(readRecord(reader, offsets[2], 8, record), RecordStatus::kComplete);
    EXPECT_EQ(record.pixelIndices, std::vector<std::int32_t>{7});
    EXPECT_EQ(readRecord(reader, offsets[1], 8, record), RecordStatus::kComplete);
    EXPECT_TRUE(record.orderSizes.empty());
    EXPECT_TRUE(record.pixelIndices.empty());
}

TEST_F(SequenceRecords, IndexStopsAtTheFirstDamagedRecord) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> ints;  // header 2, record 0 intact, then record 1
    };
    const Case cases[] = {
        {"record missing", {2, 1, 1, 4}},
        {"sizes cut short", {2, 1, 1, 4, 3, 1, 1}},
        {"indices cut short", {2, 1, 1, 4, 2, 1, 2, 0, 1}},
        {"negative order count", {2, 1, 1, 4, -1}},
        {"negative size", {2, 1, 1, 4, 2, 3, -1, 0, 1}},
        {"sizes beyond the file", {2, 1, 1, 4, 2, 2147483647, 2147483647, 0}},
        {"order count beyond the file", {2, 1, 1, 4, 2147483647, 1}},
    };
    for (const auto& c : cases) {
        auto& reader = open(c.ints);
        std::vector<std::uint64_t> offsets;
        EXPECT_EQ(indexRecords(reader, 2, offsets), RecordStatus::kDamaged) << c.what;
        EXPECT_EQ(offsets, std::vector<std::uint64_t>{4}) << c.what;
    }
}

TEST_F(SequenceRecords, ReadingChecksThatEveryPixelLiesInsideThePicture) {
    struct Case {
        std::int32_t index;
        RecordStatus status;
    };
    const Case cases[] = {
        {0, RecordStatus::kComplete},
        {11, RecordStatus::kComplete},  // the last pixel of 12
        {12, RecordStatus::kPixelOutside},
        {-1, RecordStatus::kPixelOutside},
        {2147483647, RecordStatus::kPixelOutside},
    };
    for (const auto& c : cases) {
        auto& reader = open({1, 1, 2, 3, c.index});
        common::SequenceRecord record;
        EXPECT_EQ(readRecord(reader, 4, 12, record), c.status) << c.index;
        if (c.status != RecordStatus::kComplete) {
            EXPECT_TRUE(record.pixelIndices.empty());
        }
    }
}

TEST_F(SequenceRecords, ReadingADamagedRecordLeavesItEmpty) {
    auto& reader = open({1, 2, 1, 5, 0});  // five indices announced, one present
    common::SequenceRecord record{{9}, {9, 9}};
    EXPECT_EQ(readRecord(reader, 4, 12, record), RecordStatus::kDamaged);
    EXPECT_TRUE(record.orderSizes.empty());
    EXPECT_TRUE(record.pixelIndices.empty());
    EXPECT_EQ(readRecord(reader, 400, 12, record), RecordStatus::kDamaged);  // past the end
}

}  // namespace
}  // namespace series
