/*
 * Tests the walk on files of 32-bit integers written to a temporary folder. It must keep each
 * record's start and hand over every list, stop at the first fault with the expected fault, pair
 * and place, and end when a visitor fails.
 */
#include "common/sequence_walk.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::intBytes;
using testing_support::TemporaryDirectory;

// Walks `ints` as "SequenceMap.dat" for `pairCount` pairs of 12-pixel maps.
platform::Result<std::vector<std::uint64_t>, SequenceCheck> walk(
    const std::vector<std::int32_t>& ints, std::int32_t pairCount,
    const SequenceWalkVisitor& visitor = {}) {
    TemporaryDirectory folder;
    testing_support::writeBytes(folder.file("SequenceMap.dat"), intBytes(ints));
    auto reader = SequenceFileReader::open(folder.file("SequenceMap.dat"));
    EXPECT_TRUE(reader);
    // Every walk uses 12-pixel maps, so index 12 is the first outside the picture.
    return walkSequenceData(*reader, pairCount, 12, visitor);
}

TEST(SequenceWalk, NotesWhereEachRecordStartsAndHandsOverEveryList) {
    // Record 0: sizes 0 and 2, indices 0 and 5 (20 bytes); record 1: order count 0 (4 bytes);
    // record 2: one size of 1, index 7.
    std::vector<std::int32_t> listed;
    std::vector<std::uint64_t> starts;
    auto offsets = walk({3, 2, 0, 2, 0, 5, 0, 1, 1, 7}, 3,
                        {.pixelList =
                             [&](std::span<const std::int32_t> indices) {
                                 listed.insert(listed.end(), indices.begin(), indices.end());
                             },
                         .recordRead = [&](std::int32_t, std::uint64_t start) -> SequenceVerdict {
                             starts.push_back(start);
                             return {};
                         }});
    ASSERT_TRUE(offsets);
    // The header's 4 bytes put record 0 at 4; its 5 integers end at 24, and record 1's lone count
    // ends at 28.
    EXPECT_EQ(*offsets, (std::vector<std::uint64_t>{4, 24, 28}));
    EXPECT_EQ(starts, *offsets);
    // Record 0's empty first list adds nothing, so the three indices are those of its second list
    // and of record 2.
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 5, 7}));
}

// Each fault as the checker names it: its message number, its record and where it lies. What the
// checker accepts, the walk accepts.
TEST(SequenceWalk, StopsAtTheFirstFaultAsTheCheckerDoes) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> ints;  // header 2, record 0 intact, then record 1
        std::optional<SequenceFault> fault;
        bool fileEnds = false;
        std::int32_t value = 0;
    };
    // Record 0 is order count 1, size 1, index 4. In "sizes cut short", record 1 announces 3
    // orders but gives only 2 sizes; in "a pixel listed twice", sizes 1 and 1 both list index 5.
    const Case cases[] = {
        {"header for other maps", {3, 1, 1, 4, 0}, SequenceFault::kHeader, false, 3},
        {"empty file", {}, SequenceFault::kHeader, true},
        {"record missing", {2, 1, 1, 4}, SequenceFault::kOrderCount, true},
        {"sizes cut short", {2, 1, 1, 4, 3, 1, 1}, SequenceFault::kOrderSize, true},
        {"indices cut short", {2, 1, 1, 4, 2, 1, 2, 0, 1}, SequenceFault::kPixelIndex, true},
        {"order count beyond the map", {2, 1, 1, 4, 13, 1}, SequenceFault::kOrderCount, false, 13},
        {"negative size", {2, 1, 1, 4, 2, 3, -1, 0, 1}, SequenceFault::kOrderSize, false, -1},
        {"pixel outside", {2, 1, 1, 4, 1, 1, 12}, SequenceFault::kPixelIndex, false, 12},
        {"bytes after the last record", {2, 1, 1, 4, 0, 99, 99}, std::nullopt},
        {"a pixel listed twice", {2, 1, 1, 4, 2, 1, 1, 5, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto walked = walk(c.ints, 2);
        ASSERT_EQ(walked.ok(), !c.fault);
        if (!c.fault) {
            continue;
        }
        EXPECT_EQ(walked.error().fault, *c.fault);
        // Only header faults report pair -1; every other case breaks record 1.
        EXPECT_EQ(walked.error().pair, *c.fault == SequenceFault::kHeader ? -1 : 1);
        EXPECT_EQ(walked.error().where.fileEnds, c.fileEnds);
        // When the file ends there is no value read to compare.
        if (!c.fileEnds) {
            EXPECT_EQ(walked.error().where.value, c.value);
        }
    }
}

TEST(SequenceWalk, AFailureAfterARecordEndsTheWalk) {
    std::int32_t pairsRead = 0;
    auto walked =
        walk({2, 1, 1, 4, 0}, 2,
             {.recordRead = [&](std::int32_t pair, std::uint64_t) -> SequenceVerdict {
                 ++pairsRead;
                 return SequenceCheck{.fault = SequenceFault::kChangedPixels, .pair = pair};
             }});
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().fault, SequenceFault::kChangedPixels);
    EXPECT_EQ(walked.error().pair, 0);
    // Both records are intact, yet the failure after record 0 stops the walk before record 1.
    EXPECT_EQ(pairsRead, 1);
}

}  // namespace
}  // namespace common
