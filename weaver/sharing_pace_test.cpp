// The team must end up taking the faster way, try the other now and then, and follow the
// machine when the faster way changes under a long region.
#include "weaver/sharing_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace weaver {
namespace {

// A stretch of steps during which a giver costs this many nanoseconds alone and shared.
struct Stretch {
    int steps;
    std::uint64_t alone;
    std::uint64_t shared;
};

// Steps each stretch in turn, as the team does: a shared step at a time, steps alone up to the
// end of the round. Returns, for each stretch, the share of its last half that was shared.
std::vector<double> sharedInLastHalves(const std::vector<Stretch>& stretches) {
    constexpr std::size_t kGivers = 10000;
    SharingPace pace;
    std::vector<double> shares;
    for (const Stretch& stretch : stretches) {
        int shared = 0;
        for (int step = 0; step < stretch.steps;) {
            if (pace.sharesNext()) {
                shared += step >= stretch.steps / 2 ? 1 : 0;
                pace.record(kGivers, kGivers * stretch.shared);
                ++step;
                continue;
            }
            const auto steps = static_cast<std::int32_t>(pace.stepsLeftInRound());
            pace.record(steps * kGivers, steps * kGivers * stretch.alone, steps);
            step += steps;
        }
        shares.push_back(static_cast<double>(shared) / (stretch.steps - stretch.steps / 2));
    }
    return shares;
}

TEST(SharingPace, TakesTheFasterWayAndTriesTheOtherRarely) {
    struct Case {
        const char* machine;
        Stretch stretch;
        double leastShared;
        double mostShared;
    };
    // Once trusted fully, the losing way is tried for one round in every 65.
    for (const Case& run : {Case{"idle", {4000, 10, 7}, 0.97, 1.0},
                            Case{"a core held by another program", {4000, 10, 22}, 0.0, 0.03}}) {
        const double shared = sharedInLastHalves({run.stretch}).front();
        EXPECT_GE(shared, run.leastShared) << run.machine;
        EXPECT_LE(shared, run.mostShared) << run.machine;
    }
}

TEST(SharingPace, FollowsTheMachineWhenTheFasterWayChanges) {
    // Idle, then another program takes a core, then lets it go again.
    const std::vector<double> shared =
        sharedInLastHalves({{4000, 10, 7}, {4000, 10, 22}, {4000, 10, 7}});
    EXPECT_GE(shared[0], 0.97);
    EXPECT_LE(shared[1], 0.03);
    EXPECT_GE(shared[2], 0.97);
}

}  // namespace
}  // namespace weaver
