// A team of threads must leave every cell of the grid with the bits the automaton on one thread
// leaves: potential, inflow, state and order value, whatever the number of threads.
#include "weaver/automaton_team.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "testing/engine_fixture.h"
#include "testing/region_fixture.h"

namespace weaver {
namespace {

struct GridBits {
    std::int32_t orderCount = 0;
    std::vector<std::uint32_t> bits;   // potential, inflow and mark of every grid cell
    std::vector<std::int32_t> orders;  // by cell number
};

// Orders the first region of `pair` that has seeds; `threads` 0 means the automaton on one
// thread. Every step of a team is shared (no short-frontier steps on one thread), with cuts
// between stripes on multiples of `cutAlignment` cells, unless the team follows its pace: then
// it shares only the steps where sharing is faster, and the first rounds take both ways.
GridBits orderFirstSeededRegion(const PairArea& pair, std::int32_t threads,
                                std::int32_t cutAlignment = 64, bool followsPace = false) {
    GridBits result;
    for (const ChangeRegion& region : pair.table.regions) {
        if (region.seedCount == 0) {
            continue;
        }
        AutomatonGrid grid;
        result.orders.assign(pair.area.size(), -1);
        EXPECT_TRUE(
            grid.build(pair.area, cellsOf(pair, region), seedsOf(pair, region), result.orders));
        AutomatonWorkspace workspace;
        result.orderCount =
            threads == 0 ? orderByAutomaton(grid, AutomatonConstants{}, workspace)
                         : orderByAutomatonTeam(grid, AutomatonConstants{}, workspace, threads,
                                                {.sharedFrontier = 0,
                                                 .cutAlignment = cutAlignment,
                                                 .followsPace = followsPace});
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const auto index = static_cast<AutomatonGrid::Index>(i);
            const GridCell& cell = grid[index];
            result.bits.push_back(std::bit_cast<std::uint32_t>(grid.potential(index)));
            result.bits.push_back(std::bit_cast<std::uint32_t>(cell.inflow));
            result.bits.push_back(cell.mark);
        }
        break;
    }
    return result;
}

// Cuts on any cell put givers of one column in two stripes and cells reached in one step by
// gifts from both sides of a cut; more threads than columns of front leave stripes empty. A team
// that follows its pace takes steps alone between shared ones.
void expectSameBitsOnEveryTeam(const PairArea& pair) {
    const GridBits alone = orderFirstSeededRegion(pair, 0);
    ASSERT_FALSE(alone.bits.empty());
    struct Team {
        std::int32_t threads;
        std::int32_t cutAlignment;
        bool followsPace = false;
    };
    for (const Team& team :
         {Team{1, 64}, Team{2, 1}, Team{2, 64}, Team{3, 7}, Team{5, 1}, Team{2, 64, true}}) {
        const GridBits bits =
            orderFirstSeededRegion(pair, team.threads, team.cutAlignment, team.followsPace);
        const auto where = ::testing::Message()
                           << team.threads << " threads, cuts on multiples of " << team.cutAlignment
                           << (team.followsPace ? ", following its pace" : "");
        EXPECT_EQ(bits.orderCount, alone.orderCount) << where;
        EXPECT_EQ(bits.orders, alone.orders) << where;
        ASSERT_EQ(bits.bits.size(), alone.bits.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < bits.bits.size(); ++i) {
            differing += bits.bits[i] != alone.bits[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << where;
    }
}

// A wavy lake grown deep from a small one: a long front crossing every cut between stripes,
// promotions, cells reached by gifts from both sides of a cut in one step.
TEST(AutomatonTeam, GivesTheBitsOfOneThreadOnADeepLake) {
    auto inLake = [](int c, int r, double radius) {
        const double dc = c - 41.0;
        const double dr = r - 29.0;
        const double angle = std::atan2(dr, dc);
        return std::hypot(dc, dr) < radius * (1.0 + 0.2 * std::sin(5.0 * angle));
    };
    const Rows source = draw(84, 60, [&](int c, int r) { return inLake(c, r, 4.0) ? 'w' : 'g'; });
    const Rows target =
        draw(84, 60, [&](int c, int r) { return inLake(c, r, 26.0) || c == 0 ? 'w' : 'g'; });
    expectSameBitsOnEveryTeam(areaOf(source, target));
}

// Seeds strewn through a field: most cells receive from several sides in every step, at the
// cuts too, and keep the rounding of their sums to the end.
TEST(AutomatonTeam, GivesTheBitsOfOneThreadWhereSeedsAreStrewn) {
    auto strewn = [](int c, int r) {
        const std::uint32_t hash = (static_cast<std::uint32_t>(c) * 73856093u) ^
                                   (static_cast<std::uint32_t>(r) * 19349663u);
        return hash % 13 == 0;
    };
    const Rows source = draw(70, 30, [&](int c, int r) { return strewn(c, r) ? 'w' : 'g'; });
    const Rows target = draw(70, 30, [](int, int) { return 'w'; });
    expectSameBitsOnEveryTeam(areaOf(source, target));
}

// The engine hands a region too large for one thread's share to the whole team and writes the
// record of one thread.
TEST(AutomatonTeam, EngineSharingOneLargeRegionWritesTheRecordOfOneThread) {
    auto inLake = [](int c, int r, double radius) {
        return std::hypot(c - 150.0, r - 140.0) < radius;
    };
    const Rows source =
        draw(300, 280, [&](int c, int r) { return inLake(c, r, 12.0) ? 'w' : 'g'; });
    const Rows target =
        draw(300, 280, [&](int c, int r) { return inLake(c, r, 150.0) ? 'w' : 'g'; });
    const EngineRun alone = runEngine(source, target);
    ASSERT_TRUE(alone.ordered);
    ASSERT_GT(alone.record.pixelIndices.size(), 65536u) << "the region should be shared";
    for (std::int32_t threads : {2, 3}) {
        EngineOptions options;
        options.threads = threads;
        options.shareLargeRegions = true;
        const EngineRun team = runEngine(source, target, options);
        EXPECT_EQ(team.record.orderSizes, alone.record.orderSizes) << threads << " threads";
        EXPECT_EQ(team.record.pixelIndices, alone.record.pixelIndices) << threads << " threads";
    }
}

}  // namespace
}  // namespace weaver
