#include "weaver/pair_pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace weaver {
namespace {

using testing_support::TemporaryDirectory;
using testing_support::TestMap;

// Map `index` of a series in which a lake grows and a small field comes and goes beside it, so
// the pairs have regions with seeds and regions without.
TestMap growingLake(std::int32_t width, std::int32_t height, int index) {
    TestMap map{width, height, {}};
    map.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      common::ColorPixel{40, 160, 40});
    const std::int32_t radius = 3 + 2 * index;
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t c = 0; c < width; ++c) {
            const std::int32_t dc = c - width / 3;
            const std::int32_t dr = r - height / 2;
            if (dc * dc + dr * dr <= radius * radius) {
                map.at(c, r) = {200, 80, 20};
            } else if (index % 2 == 1 && c >= width - 25 && c < width - 5 && r >= 5 && r < 17) {
                map.at(c, r) = {30, 200, 230};
            }
        }
    }
    return map;
}

void writeSeries(const TemporaryDirectory& folder, std::int32_t width, std::int32_t height,
                 int maps) {
    for (int i = 0; i < maps; ++i) {
        testing_support::writeBmp(folder.file("[map]" + std::to_string(10 + i) + ".bmp"),
                                  growingLake(width, height, i));
    }
}

common::MapSeries seriesIn(const TemporaryDirectory& folder) {
    auto series = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series) << series.reason();
    return std::move(*series);
}

EngineOptions onThreads(std::int32_t threads) {
    EngineOptions options;
    options.threads = threads;
    return options;
}

// Every record of the series, asked for in pair order, or the first failure's reason.
struct Ordered {
    std::vector<common::SequenceRecord> records;
    std::string failure;
};

// The pairs `first` to `end` - 1 (counted from 0); all of them when `end` is 0.
Ordered orderAll(const common::MapSeries& series, std::int32_t threads, std::int32_t first = 0,
                 std::int32_t end = 0) {
    Ordered ordered;
    if (end == 0) {
        end = series.pairCount();
    }
    PairPipeline pipeline(series, onThreads(threads), static_cast<std::size_t>(first),
                          static_cast<std::size_t>(end));
    for (std::int32_t pair = first; pair < end; ++pair) {
        auto record = pipeline.record(static_cast<std::size_t>(pair));
        if (!record) {
            ordered.failure = record.reason();
            break;
        }
        ordered.records.push_back(std::move(*record));
    }
    return ordered;
}

void expectSameRecords(const Ordered& got, const Ordered& expected) {
    ASSERT_EQ(got.records.size(), expected.records.size());
    for (std::size_t pair = 0; pair < got.records.size(); ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        EXPECT_EQ(got.records[pair].orderSizes, expected.records[pair].orderSizes);
        EXPECT_EQ(got.records[pair].pixelIndices, expected.records[pair].pixelIndices);
    }
}

// The threads of this process, as the system counts them.
std::size_t runningThreads() {
    const std::filesystem::path tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tasks), {}));
}

// Small maps are ordered in runs of pairs side by side, large maps one pair at a time with the
// next map loading ahead: every way hands out the records of one thread, in pair order, for a
// whole series as for a range of its pairs (a part).
TEST(PairPipeline, RecordsComeInPairOrderWhateverTheThreads) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        int maps;
        std::int32_t first = 0;  // the pairs ordered, counted from 0; all when end is 0
        std::int32_t end = 0;
    };
    const Case cases[] = {
        {"runs of small maps", 61, 47, 9},
        {"runs over a range of pairs", 61, 47, 11, 3, 9},
        {"a single pair", 61, 47, 2},
        // Past 2048 x 2048 pixels a map is large.
        {"large maps loading ahead", 2049, 2049, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory folder;
        writeSeries(folder, c.width, c.height, c.maps);
        const common::MapSeries series = seriesIn(folder);
        const Ordered whole = orderAll(series, 1);
        ASSERT_EQ(whole.failure, "");
        ASSERT_EQ(whole.records.size(), static_cast<std::size_t>(c.maps - 1));
        EXPECT_GT(whole.records.back().pixelIndices.size(), 0u);
        const std::int32_t end = c.end == 0 ? c.maps - 1 : c.end;
        Ordered reference;
        reference.records.assign(whole.records.begin() + c.first, whole.records.begin() + end);
        // A whole series on one thread is the reference itself.
        for (std::int32_t threads = c.end == 0 ? 2 : 1; threads <= 4; ++threads) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const Ordered ordered = orderAll(series, threads, c.first, end);
            EXPECT_EQ(ordered.failure, "");
            expectSameRecords(ordered, reference);
        }
    }
}

// A map that cannot be read stops the run at the first pair that needs it, with the reason,
// and a pipeline let go before every record was asked for leaves no thread behind.
TEST(PairPipeline, AFailingLoadStopsTheRunWithItsReasonAndNothingIsLeftRunning) {
    for (const std::int32_t side : {61, 2049}) {
        TemporaryDirectory folder;
        writeSeries(folder, side, side, 5);
        testing_support::writeBytes(folder.file("[map]13.bmp"), {'B', 'M', 1, 2, 3});
        const common::MapSeries series = seriesIn(folder);
        const Ordered reference = orderAll(series, 1);
        const std::size_t threadsBefore = runningThreads();
        for (std::int32_t threads = 1; threads <= 4; ++threads) {
            SCOPED_TRACE("side " + std::to_string(side) + ", threads " + std::to_string(threads));
            const Ordered ordered = orderAll(series, threads);
            EXPECT_EQ(ordered.failure,
                      "Target Map \"[map]13.bmp\" Error!\n   The file ends inside its headers.");
            expectSameRecords(ordered, reference);
            EXPECT_EQ(ordered.records.size(), 2u);
            EXPECT_EQ(runningThreads(), threadsBefore);
        }
    }
}

}  // namespace
}  // namespace weaver
