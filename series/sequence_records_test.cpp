#include "series/sequence_records.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/test_support.h"

namespace series {
namespace {

using testing_support::intBytes;
using testing_support::TemporaryDirectory;

class SequenceRecords : public ::testing::Test {
  protected:
    // Writes `ints` as "SequenceMap.dat" and opens it.
    common::SequenceFileReader& open(const std::vector<std::int32_t>& ints) {
        testing_support::writeBytes(folder_.file("SequenceMap.dat"), intBytes(ints));
        auto reader = common::SequenceFileReader::open(folder_.file("SequenceMap.dat"));
        EXPECT_TRUE(reader);
        reader_.emplace(std::move(*reader));
        return *reader_;
    }

    TemporaryDirectory folder_;
    std::optional<common::SequenceFileReader> reader_;
};

TEST_F(SequenceRecords, IndexNotesWhereEachRecordStarts) {
    // Record 0: sizes 0 and 2, indices 0 and 5 (20 bytes); record 1: order count 0 (4 bytes);
    // record 2: one size of 1, index 7.
    auto& reader = open({3, 2, 0, 2, 0, 5, 0, 1, 1, 7});
    auto offsets = indexRecords(reader, 3);
    ASSERT_TRUE(offsets);
    EXPECT_EQ(*offsets, (std::vector<std::uint64_t>{4, 24, 28}));

    auto record = readRecord(reader, (*offsets)[0], 6);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->orderSizes, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(record->pixelIndices, (std::vector<std::int32_t>{0, 5}));
    record = readRecord(reader, (*offsets)[2], 8);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pixelIndices, std::vector<std::int32_t>{7});
    record = readRecord(reader, (*offsets)[1], 8);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->orderSizes.empty());
    EXPECT_TRUE(record->pixelIndices.empty());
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
        auto offsets = indexRecords(open(c.ints), 2);
        ASSERT_FALSE(offsets) << c.what;
        EXPECT_EQ(offsets.error().pair, 1) << c.what;
    }
}

TEST_F(SequenceRecords, ReadingChecksThatEveryPixelLiesInsideThePicture) {
    struct Case {
        std::int32_t index;
        std::optional<RecordFault> fault;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {11, std::nullopt},  // the last pixel of 12
        {12, RecordFault::kPixelOutside},
        {-1, RecordFault::kPixelOutside},
        {2147483647, RecordFault::kPixelOutside},
    };
    for (const auto& c : cases) {
        auto record = readRecord(open({1, 1, 2, 3, c.index}), 4, 12);
        ASSERT_EQ(record.ok(), !c.fault) << c.index;
        if (c.fault) {
            EXPECT_EQ(record.error(), *c.fault) << c.index;
        }
    }
}

TEST_F(SequenceRecords, ADamagedRecordOrOneBeyondTheFileIsDamaged) {
    auto& reader = open({1, 2, 1, 5, 0});  // five indices announced, one present
    auto record = readRecord(reader, 4, 12);
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error(), RecordFault::kDamaged);
    record = readRecord(reader, 400, 12);  // past the end
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error(), RecordFault::kDamaged);
}

}  // namespace
}  // namespace series
