#include "weaver/sharing_pace.h"

#include <algorithm>

namespace weaver {

void SharingPace::record(std::size_t givers, std::uint64_t nanoseconds, std::int32_t steps) {
    roundGivers_ += givers;
    roundNanoseconds_ += nanoseconds;
    stepsLeft_ -= steps;
    if (stepsLeft_ <= 0) {
        judgeRound();
        stepsLeft_ = kRoundSteps;
        roundGivers_ = 0;
        roundNanoseconds_ = 0;
    }
}

// A round that tried the losing way again decides which way wins and how long it is trusted:
// twice as long as before when the winner stays, one round when it changes.
void SharingPace::judgeRound() {
    const double pace = static_cast<double>(roundNanoseconds_) /
                        static_cast<double>(std::max<std::uint64_t>(1, roundGivers_));
    (sharing_ ? paceShared_ : paceAlone_) = pace;
    const double otherPace = sharing_ ? paceAlone_ : paceShared_;
    if (otherPace < 0.0) {
        sharing_ = !sharing_;
        trying_ = true;
        return;
    }
    if (trying_) {
        trying_ = false;
        if (pace < otherPace) {
            trustedRounds_ = 1;
        } else {
            sharing_ = !sharing_;
            trustedRounds_ = std::min(2 * trustedRounds_, kMostTrustedRounds);
        }
        roundsLeft_ = trustedRounds_;
        return;
    }
    if (--roundsLeft_ == 0) {
        sharing_ = !sharing_;
        trying_ = true;
    }
}

}  // namespace weaver
