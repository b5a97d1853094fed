#include "weaver/change_neighbourhood.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "common/map_series.h"
#include "testing/test_support.h"
#include "weaver/pixel_node.h"

namespace weaver {
namespace {

struct Pair {
    ClassPalette palette;
    ClassRaster source;
    ClassRaster target;
};

ClassRaster rasterOf(const std::vector<std::string>& topDownRows, ClassPalette& palette) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText(topDownRows));
    auto series = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series);
    auto raster = ClassRaster::read(readerOfMap(*series, 0), palette);
    EXPECT_TRUE(raster);
    return std::move(*raster);
}

// Rasters from maps drawn as text, top row first.
void drawPair(const std::vector<std::string>& source, const std::vector<std::string>& target,
              Pair& pair) {
    pair.source = rasterOf(source, pair.palette);
    pair.target = rasterOf(target, pair.palette);
}

// Whether pixel (c, r) changes or touches a change, decided from the rasters alone.
bool nearChange(const Pair& pair, std::int32_t c, std::int32_t r) {
    for (std::int32_t dc = -1; dc <= 1; ++dc) {
        for (std::int32_t dr = -1; dr <= 1; ++dr) {
            const std::int32_t nc = c + dc;
            const std::int32_t nr = r + dr;
            if (nc >= 0 && nr >= 0 && nc < pair.source.width() && nr < pair.source.height() &&
                pair.source.at(nc, nr) != pair.target.at(nc, nr)) {
                return true;
            }
        }
    }
    return false;
}

// Every pixel near a change is a cell, in column-major order, and every cell's neighbours are
// the cells at the engine's 8 offsets, checked against the rasters directly.
void expectNeighbourhoodOf(const Pair& pair) {
    const ChangeNeighbourhood area = buildChangeNeighbourhood(pair.source, pair.target);
    CellNumber next = 0;
    for (std::int32_t c = 0; c < pair.source.width(); ++c) {
        for (std::int32_t r = 0; r < pair.source.height(); ++r) {
            const CellNumber cell = area.cellAt(c, r);
            if (!nearChange(pair, c, r)) {
                EXPECT_EQ(cell, kNoCell) << c << "," << r;
                continue;
            }
            ASSERT_EQ(cell, next++) << c << "," << r;
            EXPECT_EQ(area.columnOf(cell), c);
            EXPECT_EQ(area.placeOf(cell).column, c);
            EXPECT_EQ(area.placeOf(cell).row, r);
            EXPECT_EQ(area.changes(cell), pair.source.at(c, r) != pair.target.at(c, r));
            const CellNeighbours neighbours = area.neighboursOf(cell);
            for (std::size_t k = 0; k < neighbours.size(); ++k) {
                const std::int32_t nc = c + kNeighbourOffsets[k].column;
                const std::int32_t nr = r + kNeighbourOffsets[k].row;
                const bool inside =
                    nc >= 0 && nr >= 0 && nc < pair.source.width() && nr < pair.source.height();
                const CellNumber expected =
                    inside && nearChange(pair, nc, nr) ? area.cellAt(nc, nr) : kNoCell;
                EXPECT_EQ(neighbours[k], expected) << "cell " << c << "," << r << " step " << k;
            }
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(next), area.size());
}

TEST(ChangeNeighbourhood, HoldsThePixelsNearAChangeWithTheirNeighbours) {
    Pair pair;
    drawPair({"aaaaaaa", "abaaaaa", "aaaaaba", "aaaaaab", "baaaaaa"},
             {"aaaaaaa", "aaaaaaa", "aaabbba", "aaaaaaa", "aaaaaaa"}, pair);
    expectNeighbourhoodOf(pair);
}

// Random pairs of every shape: thin columns, single rows, changes on every border; and larger
// pairs with sparse changes, whose cells fill many search blocks and leave columns empty.
TEST(ChangeNeighbourhood, MatchesTheRastersOnRandomPairs) {
    struct Kind {
        std::uint32_t largestSide;
        std::uint32_t changeOdds;  // one pixel in this many may change
        int trials;
    };
    std::mt19937 draw(7);
    for (const Kind& kind : {Kind{9, 4, 200}, Kind{70, 60, 12}}) {
        for (int trial = 0; trial < kind.trials; ++trial) {
            const auto width = static_cast<std::size_t>(1 + draw() % kind.largestSide);
            const auto height = static_cast<std::size_t>(1 + draw() % kind.largestSide);
            std::vector<std::string> source(height, std::string(width, 'a'));
            std::vector<std::string> target = source;
            for (std::size_t r = 0; r < height; ++r) {
                for (std::size_t c = 0; c < width; ++c) {
                    source[r][c] = "ab"[draw() % 2];
                    target[r][c] = draw() % kind.changeOdds == 0 ? "abc"[draw() % 3] : source[r][c];
                }
            }
            Pair pair;
            drawPair(source, target, pair);
            SCOPED_TRACE("side up to " + std::to_string(kind.largestSide) + ", trial " +
                         std::to_string(trial));
            expectNeighbourhoodOf(pair);
        }
    }
}

// A map of 2^31 pixels that all change or touch a change has 2^31 cells. Its cell count becomes
// the end of its last column and the bound of the region scan, and the cell after the last one
// is where a neighbour search stops: each must stay above the cells before it and apart from
// kNoCell.
TEST(ChangeNeighbourhood, NumbersTheCellsOfTheLargestMap) {
    constexpr std::uint64_t kLargestMap = std::uint64_t{1} << 31;
    const auto count = static_cast<CellNumber>(kLargestMap);
    const auto lastCell = static_cast<CellNumber>(kLargestMap - 1);
    EXPECT_EQ(static_cast<std::uint64_t>(count), kLargestMap);
    EXPECT_LT(lastCell, count);
    EXPECT_NE(count, kNoCell);
    EXPECT_LT(static_cast<std::uint64_t>(count),
              std::uint64_t{std::numeric_limits<CellNumber>::max()});
}

}  // namespace
}  // namespace weaver
