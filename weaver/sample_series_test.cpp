// weaver on the bundled sample series: the file lists every changed pixel exactly once, and
// order value 0 holds exactly the pruned skeletons of the patches that appear from nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/bmp_file.h"
#include "common/map_series.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "testing/test_support.h"
#include "weaver/morph_engine.h"
#include "weaver/skeleton/skeleton_extractor.h"

namespace weaver {
namespace {

using PixelSet = std::set<std::pair<std::int32_t, std::int32_t>>;

// A consecutive pair of maps from the series; a pixel changes when its whole pixel value differs,
// and inside checks bounds against the source map only.
struct MapPair {
    common::RasterImage source;
    common::RasterImage target;

    bool changes(std::int32_t c, std::int32_t r) const {
        return !(source.pixel(c, r) == target.pixel(c, r));
    }
    bool inside(std::int32_t c, std::int32_t r) const {
        return c >= 0 && r >= 0 && c < source.width() && r < source.height();
    }
};

// The change regions whose new class touches none of their pixels in the source map, found
// independently of the engine, each as a list of engine positions.
std::vector<PixelList> seedlessRegions(const MapPair& maps) {
    std::vector<PixelList> regions;
    // taken marks every pixel already placed in a region, so each changed pixel joins exactly one
    // region.
    std::vector<bool> taken(static_cast<std::size_t>(maps.source.width() * maps.source.height()));
    auto index = [&](std::int32_t c, std::int32_t r) {
        return static_cast<std::size_t>(r * maps.source.width() + c);
    };
    for (std::int32_t c = 0; c < maps.source.width(); ++c) {
        for (std::int32_t r = 0; r < maps.source.height(); ++r) {
            if (taken[index(c, r)] || !maps.changes(c, r)) {
                continue;
            }
            // A region is grown breadth first over neighbouring changed pixels that take the same
            // new class; region serves as its own queue, since index i walks it while push_back
            // extends it.
            auto newClass = classCode(maps.target.pixel(c, r));
            PixelList region{{c, r}};
            taken[index(c, r)] = true;
            bool seeded = false;
            for (std::size_t i = 0; i < region.size(); ++i) {
                for (const auto& step : kNeighbourOffsets) {
                    std::int32_t nc = region[i].column + step.column;
                    std::int32_t nr = region[i].row + step.row;
                    if (!maps.inside(nc, nr)) {
                        continue;
                    }
                    // Any neighbour that already had the new class in the source map, changed or
                    // not, seeds the region.
                    seeded = seeded || classCode(maps.source.pixel(nc, nr)) == newClass;
                    if (!taken[index(nc, nr)] && maps.changes(nc, nr) &&
                        classCode(maps.target.pixel(nc, nr)) == newClass) {
                        taken[index(nc, nr)] = true;
                        region.push_back({nc, nr});
                    }
                }
            }
            // Only seedless regions are kept, shifted by one in each direction into the framed
            // coordinates that extractSkeletonSeeds works in, as RegionOrderer::seedFromSkeleton
            // does.
            if (!seeded) {
                for (auto& pixel : region) {
                    pixel = {pixel.column + 1, pixel.row + 1};
                }
                regions.push_back(region);
            }
        }
    }
    return regions;
}

PixelSet skeletonPixels(const MapPair& maps, bool medial) {
    PixelSet pixels;
    for (const auto& region : seedlessRegions(maps)) {
        for (const auto& seed : extractSkeletonSeeds(region, medial)) {
            // Seeds come back framed; subtracting one returns them to pixel coordinates for
            // comparison with the record.
            pixels.insert({seed.column - 1, seed.row - 1});
        }
    }
    return pixels;
}

void checkRecord(common::SequenceFileReader& reader, const MapPair& maps, bool medial) {
    const std::int32_t width = maps.source.width();
    auto read = reader.readRecord(std::int64_t{width} * maps.source.height());
    ASSERT_TRUE(read);
    const common::SequenceRecord& record = *read;
    PixelSet listed;
    PixelSet orderZero;
    // pixelIndices lists pixels grouped by order value: the first orderSizes[0] belong to order 0,
    // the next orderSizes[1] to order 1, and so on, so index advances through it exactly once.
    auto index = record.pixelIndices.begin();
    for (std::size_t k = 0; k < record.orderSizes.size(); ++k) {
        for (const auto end = index + record.orderSizes[k]; index != end; ++index) {
            // Indices are row-major: with width 5, index 13 is column 3, row 2.
            std::pair<std::int32_t, std::int32_t> pixel{*index % width, *index / width};
            EXPECT_TRUE(listed.insert(pixel).second) << "listed twice: " << *index;
            EXPECT_TRUE(maps.changes(pixel.first, pixel.second)) << "unchanged: " << *index;
            if (k == 0) {
                orderZero.insert(pixel);
            }
        }
    }
    std::size_t changed = 0;
    for (std::int32_t c = 0; c < width; ++c) {
        for (std::int32_t r = 0; r < maps.source.height(); ++r) {
            changed += maps.changes(c, r) ? 1 : 0;
        }
    }
    // With no pixel listed twice and none unchanged, an equal count means every changed pixel is
    // listed.
    EXPECT_EQ(listed.size(), changed);
    // Order 0 must match the independently computed skeleton pixels exactly, so no cell of a
    // seeded region may take order 0.
    EXPECT_EQ(orderZero, skeletonPixels(maps, medial));
}

TEST(SampleSeries, EveryOptionListsEveryChangedPixelOnceAndStartsNewPatchesFromTheSkeleton) {
    struct Case {
        std::vector<std::string> arguments;
        bool medial;
    };
    // Cases with --burn-skeleton are checked against the non-medial skeleton, the others against
    // the medial one.
    const Case cases[] = {{{}, true},
                          {{"--direct-ordering"}, true},
                          {{"--burn-skeleton"}, false},
                          {{"--direct-ordering", "--burn-skeleton"}, false}};
    for (const auto& c : cases) {
        testing_support::TemporaryDirectory folder;
        // Each case runs on its own fresh copy of the samples.
        std::filesystem::copy(MAPLOOM_SAMPLE_DIR, folder.path());
        auto run = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), c.arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.output;

        auto series = common::MapSeries::inFolder(folder.prefix());
        ASSERT_TRUE(series);
        ASSERT_GE(series->mapCount(), 3);
        auto opened = common::SequenceFileReader::open(series->dataPath());
        ASSERT_TRUE(opened);
        common::SequenceFileReader& reader = *opened;
        auto pairCount = reader.readHeader();
        ASSERT_TRUE(pairCount);
        // The header must announce one record per consecutive pair of maps.
        ASSERT_EQ(*pairCount, series->pairCount());
        bool sawNewPatch = false;
        for (std::int32_t p = 0; p < *pairCount; ++p) {
            MapPair pair;
            // Pair p turns map p into map p + 1.
            ASSERT_TRUE(series->loadMap(p, pair.source));
            ASSERT_TRUE(series->loadMap(p + 1, pair.target));
            // At least one pair must hold a seedless region; otherwise the order-0 check would
            // only compare empty sets.
            sawNewPatch = sawNewPatch || !seedlessRegions(pair).empty();
            checkRecord(reader, pair, c.medial);
        }
        EXPECT_TRUE(sawNewPatch) << "the sample series should show a patch appearing";
        // No record may follow the last pair.
        EXPECT_TRUE(reader.atEnd());
    }
}

}  // namespace
}  // namespace weaver
