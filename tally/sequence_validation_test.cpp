#include "tally/sequence_validation.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "common/sequence_fault.h"
#include "common/sequence_file.h"
#include "series/series_data.h"
#include "testing/test_support.h"

namespace tally {
namespace {

using common::faultMessage;
using common::faultPlace;
using common::SequenceCheck;
using common::SequenceFault;
using common::SequenceVerdict;
using testing_support::BmpOptions;
using testing_support::intBytes;
using testing_support::mapFromText;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

// A folder of maps "[map]0.bmp", "[map]1.bmp", ... and the data file checked against them.
class SequenceValidation : public ::testing::Test {
  protected:
    void writeMaps(const std::vector<TestMap>& maps, const BmpOptions& options = {}) {
        for (const auto& map : maps) {
            mapPaths_.push_back(folder_.file("[map]" + std::to_string(mapPaths_.size()) + ".bmp"));
            testing_support::writeBmp(mapPaths_.back(), map, options);
        }
        width_ = maps.front().width;
        height_ = maps.front().height;
    }

    SequenceVerdict checkBytes(const std::vector<std::uint8_t>& data) {
        testing_support::writeBytes(dataPath(), data);
        return checkFile();
    }
    SequenceVerdict check(const std::vector<std::int32_t>& data) {
        return checkBytes(intBytes(data));
    }
    SequenceVerdict checkFile() {
        auto series = common::MapSeries::inFolder(folder_.prefix());
        EXPECT_TRUE(series) << series.reason();
        return validateSequenceData(*series, {width_, height_});
    }
    std::string dataPath() const { return folder_.file(common::kSequenceFileName); }

    TemporaryDirectory folder_;
    std::vector<std::string> mapPaths_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

std::optional<SequenceFault> faultOf(const SequenceVerdict& verdict) {
    return verdict ? std::nullopt : std::optional(verdict.error().fault);
}

const std::vector<std::string> kQuiet4x4 = {"aaaa", "aaaa", "aaaa", "aaaa"};

TEST_F(SequenceValidation, PassesWhatTheGeneratorWritesForTheExampleOfTheFormat) {
    // Width 3: only (column 0, row 0) and (column 2, row 1) change, both at order value 1.
    writeMaps({mapFromText({"bba", "abb"}), mapFromText({"bbb", "bbb"})});
    EXPECT_TRUE(check({1, 2, 0, 2, 0, 5}).ok());
}

TEST_F(SequenceValidation, HeaderMustAnnounceEveryPair) {
    writeMaps(std::vector<TestMap>(4, mapFromText(kQuiet4x4)));
    EXPECT_TRUE(check({3, 0, 0, 0}).ok());
    for (std::int32_t header : {2, 4, 0, -1}) {
        EXPECT_EQ(faultOf(check({header, 0, 0, 0, 0})), SequenceFault::kHeader) << header;
    }
    std::remove(dataPath().c_str());
    EXPECT_EQ(faultOf(checkFile()), SequenceFault::kHeader);
}

TEST_F(SequenceValidation, CountsAndSizesMayReachButNotPassThePixelCount) {
    writeMaps({mapFromText(kQuiet4x4), mapFromText({"bbbb", "bbbb", "bbbb", "bbbb"})});
    std::vector<std::int32_t> everyPixel(16);
    for (std::int32_t i = 0; i < 16; ++i) {
        everyPixel[static_cast<std::size_t>(i)] = i;
    }
    auto record = [&](std::vector<std::int32_t> head, bool withPixels) {
        head.insert(head.begin(), 1);
        if (withPixels) {
            head.insert(head.end(), everyPixel.begin(), everyPixel.end());
        }
        return head;
    };
    // 16 order values, the last holding every pixel: the count and a size equal W x H.
    std::vector<std::int32_t> sixteenOrders(16, 0);
    sixteenOrders.insert(sixteenOrders.begin(), 16);
    sixteenOrders.back() = 16;
    EXPECT_TRUE(check(record(sixteenOrders, true)).ok());
    EXPECT_TRUE(check(record({1, 16}, true)).ok());

    struct Case {
        std::vector<std::int32_t> head;
        SequenceFault fault;
    };
    const Case cases[] = {
        {{17}, SequenceFault::kOrderCount},        {{-1}, SequenceFault::kOrderCount},
        {{INT_MIN}, SequenceFault::kOrderCount},   {{1, 17}, SequenceFault::kOrderSize},
        {{2, 16, -1}, SequenceFault::kOrderSize},  {{2, INT_MIN, 16}, SequenceFault::kOrderSize},
        {{1, INT_MAX}, SequenceFault::kOrderSize},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(faultOf(check(record(c.head, true))), c.fault)
            << ::testing::PrintToString(c.head);
    }
}

TEST_F(SequenceValidation, IndicesMustLieInsideTheMap) {
    // Only the top-right pixel changes: column 3, row 3 from the bottom, index 15 = W x H - 1.
    writeMaps({mapFromText({"aaab", "aaaa", "aaaa", "aaaa"}), mapFromText(kQuiet4x4)});
    EXPECT_TRUE(check({1, 1, 1, 15}).ok());
    for (std::int32_t index : {-1, 16, INT_MAX, INT_MIN}) {
        EXPECT_EQ(faultOf(check({1, 1, 2, 15, index})), SequenceFault::kPixelIndex) << index;
    }
}

TEST_F(SequenceValidation, ListedPixelsMustBeExactlyTheChangedOnes) {
    // Height 2, width 3: the top row of the picture is row 1, so its middle pixel is index 4.
    writeMaps({mapFromText({"aba", "aaa"}), mapFromText({"aaa", "aaa"})});
    struct Case {
        const char* what;
        std::vector<std::int32_t> record;
        bool passes;
    };
    const Case cases[] = {
        {"listed once", {1, 1, 4}, true},
        {"listed twice in one list", {1, 2, 4, 4}, true},
        {"listed in two lists, with an empty one", {3, 1, 0, 1, 4, 4}, true},
        {"row counted from the top", {1, 1, 1}, false},
        {"unchanged pixel listed as well", {1, 2, 4, 0}, false},
        {"changed pixel not listed", {1, 0}, false},
        {"nothing changes by the record", {0}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> data = {1};
        data.insert(data.end(), c.record.begin(), c.record.end());
        EXPECT_EQ(faultOf(check(data)),
                  c.passes ? std::nullopt : std::optional(SequenceFault::kChangedPixels))
            << c.what;
    }
}

TEST_F(SequenceValidation, IdenticalMapsPassWithTheEmptyRecordAndTrailingBytesAreNotRead) {
    writeMaps({mapFromText({"ab", "ca"}), mapFromText({"ab", "ca"})});
    EXPECT_TRUE(check({1, 0}).ok());
    EXPECT_TRUE(check({1, 0, 99, -5}).ok());
}

// Every record is checked against its own pair: a map is carried over from one pair to the
// next, so a mix-up of source and target would show here.
TEST_F(SequenceValidation, ChecksEveryPairAgainstItsOwnMaps) {
    writeMaps(
        {mapFromText({"aab"}), mapFromText({"abb"}), mapFromText({"bbb"}), mapFromText({"bbb"})});
    EXPECT_TRUE(check({3, 1, 1, 1, 1, 1, 0, 0}).ok());
    const SequenceVerdict wrongSecond = check({3, 1, 1, 1, 1, 1, 1, 0});
    EXPECT_EQ(faultOf(wrongSecond), SequenceFault::kChangedPixels);
    EXPECT_EQ(wrongSecond.error().pair, 1);
    const SequenceVerdict wrongThird = check({3, 1, 1, 1, 1, 1, 0, 1, 1, 2});
    EXPECT_EQ(faultOf(wrongThird), SequenceFault::kChangedPixels);
    EXPECT_EQ(wrongThird.error().pair, 2);
}

// A file that ends inside a field is a fault of that field, wherever it ends.
TEST_F(SequenceValidation, AFileCutShortIsAFaultOfTheFieldBeingRead) {
    writeMaps({mapFromText({"abc"}), mapFromText({"bbb"}), mapFromText({"bbb"})});
    // Header; record 0: two order values of one pixel each, indices 0 and 2; record 1: empty.
    const std::vector<std::int32_t> data = {2, 2, 1, 1, 0, 2, 0};
    const std::vector<SequenceFault> fieldOf = {
        SequenceFault::kHeader,     SequenceFault::kOrderCount, SequenceFault::kOrderSize,
        SequenceFault::kOrderSize,  SequenceFault::kPixelIndex, SequenceFault::kPixelIndex,
        SequenceFault::kOrderCount,
    };
    const auto whole = intBytes(data);
    ASSERT_TRUE(checkBytes(whole).ok());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_EQ(faultOf(checkBytes(cut)), fieldOf[length / 4]) << length << " bytes";
    }
}

TEST_F(SequenceValidation, AMapThatNoLongerLoadsOrFitsFailsTheCheck) {
    writeMaps({mapFromText({"ab"}), mapFromText({"ab"}), mapFromText({"ab"})});
    testing_support::writeBmp(mapPaths_[2], mapFromText({"abc"}));
    SequenceVerdict result = check({2, 0, 0});
    EXPECT_EQ(faultOf(result), SequenceFault::kMapUnreadable);
    EXPECT_EQ(result.error().mapName, "[map]2.bmp");
    EXPECT_EQ(faultMessage(result.error()),
              "Source Map \"[map]2.bmp\" Error!\n   It is now 3 x 1 pixels, not 2 x 1.");

    testing_support::writeBytes(mapPaths_[0], {'B', 'M', 0, 0});
    result = check({2, 0, 0});
    EXPECT_EQ(faultOf(result), SequenceFault::kMapUnreadable);
    EXPECT_EQ(result.error().mapName, "[map]0.bmp");
    EXPECT_EQ(faultMessage(result.error()),
              "Source Map \"[map]0.bmp\" Error!\n   The file ends inside its headers.");
}

// The loader's fourth byte has no meaning: a 32-bit map whose fourth bytes are set is the same
// picture as its 24-bit copy.
TEST_F(SequenceValidation, ComparesOnlyBlueGreenAndRed) {
    const TestMap map = mapFromText({"abc", "cab"});
    writeMaps({map, map});
    auto bytes = testing_support::bmpBytes(map, {.bitCount = 32});
    for (std::size_t i = bytes.size() - 4 * map.pixels.size() + 3; i < bytes.size(); i += 4) {
        bytes[i] = 0x5A;
    }
    testing_support::writeBytes(mapPaths_[1], bytes);
    EXPECT_TRUE(check({1, 0}).ok());
}

// The line after the message names the pair, the value at fault and, for a pixel, its column,
// row (counted from the bottom, as the file counts) and order value.
TEST_F(SequenceValidation, ThePlaceOfAFaultNamesThePairThePixelAndItsOrderValue) {
    // Width 3, height 2. Pair 0 changes only the middle pixel of the top row: index 4. Pair 1
    // changes nothing.
    writeMaps(
        {mapFromText({"aba", "aaa"}), mapFromText({"aaa", "aaa"}), mapFromText({"aaa", "aaa"})});
    const std::vector<std::string> names = {"[map]0.bmp", "[map]1.bmp", "[map]2.bmp"};
    const std::string pair0 = "   In the pair \"[map]0.bmp\" & \"[map]1.bmp\": ";
    const std::string pair1 = "   In the pair \"[map]1.bmp\" & \"[map]2.bmp\": ";
    struct Case {
        std::vector<std::int32_t> data;
        std::string place;
    };
    const Case cases[] = {
        {{3, 0, 0}, "   Its header announces 3 map pair(s); the 3 maps form 2."},
        {{2}, pair0 + "the file ends inside the order count."},
        {{2, 1, 1, 4, 7}, pair1 + "the order count 7 lies outside 0 ... 6."},
        {{2, 1, 1, 4, 2, 0}, pair1 + "the file ends inside the order sizes."},
        {{2, 2, 0, -3}, pair0 + "the size -3 of order value 1 lies outside 0 ... 6."},
        {{2, 2, 0, 2, 4}, pair0 + "the file ends inside the pixel list of order value 1."},
        {{2, 2, 0, 2, 4, 7, 0},
         pair0 + "pixel index 7 (column 1, row 2 from the bottom) of order value 1 lies outside "
                 "the map."},
        {{2, 2, 1, 1, 4, 0, 0},
         pair0 + "pixel (column 0, row 0 from the bottom) is listed with order value 1 but does "
                 "not change."},
        {{2, 1, 0, 0},
         pair0 + "pixel (column 1, row 1 from the bottom) changes but is not listed."},
        {{2, 1, 1, 4, 2, 0, 1, 5},
         pair1 + "pixel (column 2, row 1 from the bottom) is listed with order value 1 but does "
                 "not change."},
    };
    for (const auto& c : cases) {
        const SequenceVerdict result = check(c.data);
        ASSERT_FALSE(result) << ::testing::PrintToString(c.data);
        EXPECT_EQ(faultPlace(result.error(), width_, height_, names), c.place)
            << ::testing::PrintToString(c.data);
    }
    EXPECT_TRUE(check({2, 1, 1, 4, 0}));
}

// A map of 300 x 1000 pixels, read in several bands, with more than 128 colours: the check
// numbers the colours of the run in the order it meets them, and the marks that hold those
// numbers widen in the middle of row 1. Pixel 5 (column 5 of the bottom row) and pixel 299990
// (column 290 of the top row) change; a map stored top-down hands the top band over first.
TEST_F(SequenceValidation, ManyColoursAndRowsStoredEitherWayAreComparedAlike) {
    auto colourful = [](bool changed) {
        TestMap map{300, 1000, std::vector<common::ColorPixel>(300 * 1000)};
        for (std::int32_t r = 0; r < 1000; ++r) {
            for (std::int32_t c = 0; c < 300; ++c) {
                map.at(c, r) = r == 0
                                   ? common::ColorPixel{static_cast<std::uint8_t>(c % 100), 0, 0}
                                   : common::ColorPixel{static_cast<std::uint8_t>(c % 256),
                                                        static_cast<std::uint8_t>(1 + c / 256), 0};
            }
        }
        if (changed) {
            map.at(5, 0) = {0, 0, 255};
            map.at(290, 999) = {0, 0, 255};
        }
        return map;
    };
    writeMaps({colourful(false), colourful(true)});
    const BmpOptions storages[] = {{}, {.topDown = true}, {.bitCount = 32}};
    for (const BmpOptions& storage : storages) {
        SCOPED_TRACE(storage.topDown ? "rows from the top" : "rows from the bottom");
        testing_support::writeBmp(mapPaths_[1], colourful(true), storage);
        EXPECT_TRUE(check({1, 2, 1, 1, 5, 299990}).ok());
        EXPECT_TRUE(check({1, 1, 2, 299990, 5}).ok());
        const SequenceVerdict missing = check({1, 1, 1, 299990});
        ASSERT_EQ(faultOf(missing), SequenceFault::kChangedPixels);
        EXPECT_EQ(missing.error().where.value, 5);
        EXPECT_EQ(missing.error().where.orderValue, -1);
        const SequenceVerdict extra = check({1, 2, 0, 3, 4, 5, 299990});
        ASSERT_EQ(faultOf(extra), SequenceFault::kChangedPixels);
        EXPECT_EQ(extra.error().where.value, 4);
        EXPECT_EQ(extra.error().where.orderValue, 1);
    }
}

TEST(FaultMessage, NamesEachFault) {
    const std::pair<SequenceFault, const char*> cases[] = {
        {SequenceFault::kHeader, "Sequence Data Error0!"},
        {SequenceFault::kOrderCount, "Sequence Data Error1!"},
        {SequenceFault::kOrderSize, "Sequence Data Error2!"},
        {SequenceFault::kPixelIndex, "Sequence Data Error3!"},
        {SequenceFault::kChangedPixels, "Sequence Data Error4!"},
    };
    for (const auto& [fault, message] : cases) {
        EXPECT_EQ(faultMessage(SequenceCheck{.fault = fault}), message);
    }
}

// lens and reel refuse what the checker refuses, in its words, and accept what it accepts: bytes
// after the last record and a pixel listed twice among them. They check the numbers when they
// open the series and a pair's listing when they show it; here every pair is shown.
TEST_F(SequenceValidation, TheShowingProgramsRefuseWhatTheCheckerRefuses) {
    writeMaps(
        {mapFromText({"abc", "bca"}), mapFromText({"abc", "cca"}), mapFromText({"abc", "cca"})});
    const std::vector<std::vector<std::int32_t>> files = {
        {2, 2, 0, 1, 0, 0},              // as weaver writes it
        {2, 2, 0, 1, 0, 0, 7, 7},        // bytes after the last record
        {2, 2, 1, 1, 0, 0, 0},           // pixel 0 listed twice
        {3, 2, 0, 1, 0, 0},              // 0: a header for other maps
        {2, 2, 0, 1, 0},                 // 1: cut short in record 1
        {2, 7, 0, 1, 0, 0, 0, 0, 0, 0},  // 1: more order values than pixels
        {2, 1, 7, 0},                    // 2: an order size beyond the map
        {2, 1, 1, 6, 0},                 // 3: a pixel outside the map
        {2, 2, 0, 2, 0, 1, 0},           // 4: an unchanged pixel listed
        {2, 0, 0},                       // 4: a changed pixel not listed
    };
    for (const auto& file : files) {
        SCOPED_TRACE(::testing::PrintToString(file));
        const SequenceVerdict verdict = check(file);
        auto series = common::MapSeries::inFolder(folder_.prefix());
        ASSERT_TRUE(series);
        const std::string checkers =
            verdict ? ""
                    : common::faultReport(verdict.error(), width_, height_, series->mapNames(),
                                          common::kSequenceFileName);
        std::string shown;
        auto data = series::SeriesData::open(std::move(*series), false);
        for (std::int32_t pair = 0; data && pair + 1 < data->mapCount() && shown.empty(); ++pair) {
            auto frame = data->growthFrame(pair);
            shown = frame ? "" : frame.reason();
        }
        EXPECT_EQ(data ? shown : data.reason(), checkers);
    }
}

}  // namespace
}  // namespace tally
