#include "common/recent_map_readers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "common/map_series.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

// A map of one size that counts how often it was opened.
class CountedMap final : public MapReader {
  public:
    PictureSize size() const override { return {1, 1}; }
    std::optional<platform::Georeference> georeference() const override { return {}; }
    std::optional<platform::RasterBandInfo> classBand() const override { return {}; }
    platform::Status readBands(const BandReceiver&) const override { return {}; }
    platform::Status readRowRange(std::int32_t, std::int32_t, const BandReceiver&) const override {
        return {};
    }
    platform::Status load(RasterImage&) const override { return {}; }
};

struct OpenCounts {
    std::map<std::int32_t, int> opens;

    RecentMapReaders::Opener opener(std::int32_t map) {
        return [this, map]() -> platform::Result<SharedMapReader> {
            ++opens[map];
            return SharedMapReader(std::make_shared<CountedMap>());
        };
    }
};

// A map used again while it is among the last used is not opened again; one used longest ago
// makes room, and its reader stays usable by whoever holds it.
TEST(RecentMapReaders, OpensAMapOnceWhileItIsAmongTheLastUsed) {
    RecentMapReaders readers(3);
    OpenCounts counts;
    auto first = readers.reader(0, counts.opener(0));
    ASSERT_TRUE(first);
    for (std::int32_t map : {1, 2, 0, 1, 2, 0}) {
        ASSERT_TRUE(readers.reader(map, counts.opener(map)));
    }
    EXPECT_EQ(counts.opens, (std::map<std::int32_t, int>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(readers.reader(0, counts.opener(0))->get(), first->get());

    // Map 3 displaces map 1, used longest ago; map 0, used last, stays.
    ASSERT_TRUE(readers.reader(3, counts.opener(3)));
    ASSERT_TRUE(readers.reader(0, counts.opener(0)));
    ASSERT_TRUE(readers.reader(1, counts.opener(1)));
    EXPECT_EQ(counts.opens, (std::map<std::int32_t, int>{{0, 1}, {1, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ((*first)->size(), (PictureSize{1, 1}));
}

TEST(RecentMapReaders, KeepsNoFailureAndServesSeveralThreads) {
    RecentMapReaders readers(2);
    int tries = 0;
    const auto failing = [&]() -> platform::Result<SharedMapReader> {
        ++tries;
        return platform::Failure{"it is not there"};
    };
    auto missing = readers.reader(0, failing);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.reason(), "it is not there");
    EXPECT_FALSE(readers.reader(0, failing));
    EXPECT_EQ(tries, 2);

    std::atomic<int> opens{0};
    const auto counted = [&]() -> platform::Result<SharedMapReader> {
        ++opens;
        return SharedMapReader(std::make_shared<CountedMap>());
    };
    std::vector<std::jthread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                EXPECT_TRUE(readers.reader(i % 2, counted));
            }
        });
    }
    threads.clear();
    // Two threads may open a map at the same moment; the first is kept for both.
    EXPECT_LE(opens.load(), 4);
}

// A series keeps each map it used open: the map reads even after its file is gone, as it
// read when it was first used (a folder of maps renamed under a running program).
TEST(MapSeries, KeepsAMapOpenWhileItIsUsed) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText({"ab"}));
    testing_support::writeBmp(folder.file("[map]2.bmp"), testing_support::mapFromText({"bb"}));
    testing_support::writeGeoTiff(folder.file("2001.tif"), 2, 1, {{1, 2}});
    testing_support::writeGeoTiff(folder.file("2015.tif"), 2, 1, {{2, 2}});
    auto bitmaps = MapSeries::at(SeriesPlace(folder.prefix()));
    auto rasters =
        MapSeries::at(SeriesPlace::ofMapFiles({folder.file("2001.tif"), folder.file("2015.tif")}));
    for (auto* series : {&bitmaps, &rasters}) {
        ASSERT_TRUE(*series) << series->reason();
        ASSERT_EQ((*series)->mapCount(), 2);
        for (std::int32_t map = 0; map < 2; ++map) {
            ASSERT_TRUE((*series)->mapSize(map));
            std::filesystem::remove((*series)->mapPath(map));
        }
        for (std::int32_t map = 0; map < 2; ++map) {
            SCOPED_TRACE((*series)->mapName(map));
            RasterImage image;
            platform::Status loaded = (*series)->loadMap(map, image);
            ASSERT_TRUE(loaded) << loaded.reason();
            EXPECT_EQ(image.width(), 2);
        }
    }
}

}  // namespace
}  // namespace common
