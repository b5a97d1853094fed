// Whether a team shares its next step or leaves it to its leader alone, judged by the time a
// giver cost each way when last tried. On an idle machine sharing pays; while another program
// holds a core, every meeting of the team waits for a time slice of it and the leader alone is
// faster. The machine changes under a long region, so the way that lost is tried again now and
// then, less often the longer it keeps losing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace weaver {

class SharingPace {
  public:
    // Steps taken one way before its pace is judged.
    static constexpr std::int32_t kRoundSteps = 8;
    // Rounds the winning way runs, at most, before the other is tried again.
    static constexpr std::int32_t kMostTrustedRounds = 64;

    bool sharesNext() const { return sharing_; }
    // The `steps` steps just taken, the way sharesNext said, had `givers` givers in all and
    // took `nanoseconds`.
    void record(std::size_t givers, std::uint64_t nanoseconds, std::int32_t steps = 1);
    // Steps left in the round: the leader takes that many alone in one run.
    std::size_t stepsLeftInRound() const { return static_cast<std::size_t>(stepsLeft_); }

  private:
    void judgeRound();

    bool sharing_ = true;
    bool trying_ = false;
    std::int32_t stepsLeft_ = kRoundSteps;
    std::uint64_t roundGivers_ = 0;
    std::uint64_t roundNanoseconds_ = 0;
    // Nanoseconds per giver in the last round taken alone and shared; below zero when untried.
    double paceAlone_ = -1.0;
    double paceShared_ = -1.0;
    std::int32_t trustedRounds_ = 1;
    std::int32_t roundsLeft_ = 1;
};

}  // namespace weaver
