// The automaton on the grid layout must give every cell the order value the node window gives
// it: the layout changes where a cell's data lives, never the order of visits or additions.
#include "weaver/automaton_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "testing/region_fixture.h"
#include "weaver/automaton_ordering.h"

namespace weaver {
namespace {

// Orders every region that has seeds on both layouts; counts the regions it compared.
void expectSameOrdersOnBothLayouts(const PairArea& pair, int& compared) {
    WindowBuilder builder(pair.area);
    for (const ChangeRegion& region : pair.table.regions) {
        if (region.seedCount == 0) {
            continue;
        }
        const std::span<const CellNumber> cells = cellsOf(pair, region);
        const std::span<const CellNumber> seeds = seedsOf(pair, region);
        RegionWindow window;
        builder.build({cells.begin(), cells.end()}, {seeds.begin(), seeds.end()}, window);
        AutomatonWorkspace workspace;
        const std::int32_t windowCount = orderByAutomaton(window, AutomatonConstants{}, workspace);
        AutomatonGrid grid;
        std::vector<std::int32_t> orders(pair.area.size(), -1);
        ASSERT_TRUE(grid.build(pair.area, cells, seeds, orders)) << "a compact region fits a grid";
        const std::int32_t gridCount = orderByAutomaton(grid, AutomatonConstants{}, workspace);
        EXPECT_EQ(gridCount, windowCount);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellNumber cell = cells[i];
            const auto [column, row] = pair.area.placeOf(cell);
            ASSERT_EQ(orders[static_cast<std::size_t>(cell)], window.orders[i])
                << "cell at column " << column << ", row " << row;
            // The same bits, not only the same order values: any change in the order in which
            // a cell's gifts add up shows here long before it moves an order value.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(grid.potentialAt(column, row)),
                      std::bit_cast<std::uint32_t>(window.nodes[i].potential))
                << "cell at column " << column << ", row " << row;
        }
        ++compared;
    }
}

// Regions on every edge of the map, around holes and islands of other classes, with seeds of
// several kinds, grown deep enough for promotions; the growth front's shape is irregular so
// that many cells receive from several givers in one step.
TEST(AutomatonGrid, GivesTheWindowsOrderValuesCellForCell) {
    const int width = 90;
    const int height = 70;
    auto wavyRadius = [](double dc, double dr, double radius) {
        const double angle = std::atan2(dr, dc);
        return radius * (1.0 + 0.2 * std::sin(5.0 * angle) + 0.1 * std::cos(3.0 * angle));
    };
    auto inLake = [&](int c, int r, double radius) {
        const double dc = c - 30.0;
        const double dr = r - 40.0;
        return std::hypot(dc, dr) < wavyRadius(dc, dr, radius);
    };
    const Rows source = draw(width, height, [&](int c, int r) {
        if (inLake(c, r, 6.0)) {
            return 'w';
        }
        if (c > 70 && r < 12) {
            return 'w';  // a second foothold for the lake in a corner
        }
        return (c + 2 * r) % 37 == 0 ? 'u' : 'g';
    });
    const Rows target = draw(width, height, [&](int c, int r) {
        if ((c - 60) * (c - 60) + (r - 35) * (r - 35) < 16) {
            return 'i';  // an island that stays
        }
        if (inLake(c, r, 34.0) || (c > 55 && r < 30) || r == 0 || c == width - 1) {
            return 'w';
        }
        const char before = source[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        return before == 'u' && c < 20 ? 'g' : before;  // small regions that close up
    });
    int compared = 0;
    expectSameOrdersOnBothLayouts(areaOf(source, target), compared);
    EXPECT_GE(compared, 2);
}

// Seeds strewn through a field: every cell receives from several sides, and the field is
// ordered before most of its cells are promoted, so their potentials keep every rounding of
// their gifts' sums.
TEST(AutomatonGrid, GivesTheWindowsBitsWhereSeedsAreStrewn) {
    auto strewn = [](int c, int r) {
        const std::uint32_t hash = (static_cast<std::uint32_t>(c) * 73856093u) ^
                                   (static_cast<std::uint32_t>(r) * 19349663u);
        return hash % 11 == 0;
    };
    const Rows source =
        draw(60, 40, [&](int c, int r) { return strewn(c, r) && c < 50 ? 'w' : 'g'; });
    const Rows target = draw(60, 40, [](int, int) { return 'w'; });
    int compared = 0;
    expectSameOrdersOnBothLayouts(areaOf(source, target), compared);
    EXPECT_EQ(compared, 1);
}

// A region that fills little of a large bounding box keeps to the node window.
TEST(AutomatonGrid, LeavesASparseRegionToTheWindow) {
    const int side = 400;
    const Rows source = draw(side, side, [](int c, int r) { return c == 0 && r == 0 ? 'w' : 'g'; });
    const Rows target = draw(side, side, [](int c, int r) { return c == r ? 'w' : 'g'; });
    const PairArea pair = areaOf(source, target);
    ASSERT_EQ(pair.table.regions.size(), 1u);
    const ChangeRegion& region = pair.table.regions[0];
    AutomatonGrid grid;
    std::vector<std::int32_t> orders(pair.area.size(), -1);
    EXPECT_FALSE(grid.build(pair.area, cellsOf(pair, region), seedsOf(pair, region), orders));
}

}  // namespace
}  // namespace weaver
