// Change regions of two maps drawn by functions, for the tests of the orderings that work on
// one region.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "weaver/change_neighbourhood.h"
#include "weaver/change_regions.h"
#include "weaver/class_raster.h"

namespace weaver {

using Rows = std::vector<std::string>;

struct PairArea {
    ChangeNeighbourhood area;
    RegionTable table;
};

inline PairArea areaOf(const Rows& source, const Rows& target) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText(source));
    testing_support::writeBmp(folder.file("[map]2.bmp"), testing_support::mapFromText(target));
    auto series = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series.ok());
    ClassPalette palette;
    auto sourceRaster = ClassRaster::read(readerOfMap(*series, 0), palette);
    auto targetRaster = ClassRaster::read(readerOfMap(*series, 1), palette);
    EXPECT_TRUE(sourceRaster.ok() && targetRaster.ok());
    PairArea pair;
    pair.area = buildChangeNeighbourhood(*sourceRaster, *targetRaster);
    pair.table = findChangeRegions(pair.area);
    return pair;
}

// Rows of `width` x `height` pixels drawn by `classAt(column, rowFromTop)`.
template <typename ClassAt>
Rows draw(int width, int height, ClassAt classAt) {
    Rows rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = classAt(c, r);
        }
    }
    return rows;
}

// The cells and the seeds of region `region` of `pair`.
inline std::span<const CellNumber> cellsOf(const PairArea& pair, const ChangeRegion& region) {
    return {pair.table.cells.data() + region.firstCell, static_cast<std::size_t>(region.cellCount)};
}
inline std::span<const CellNumber> seedsOf(const PairArea& pair, const ChangeRegion& region) {
    return {pair.table.seeds.data() + region.firstSeed, static_cast<std::size_t>(region.seedCount)};
}

}  // namespace weaver
