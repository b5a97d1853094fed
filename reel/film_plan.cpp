/*
 * Turns the timing options into whole frame counts and picks the step each growth frame of a pair
 * shows.
 */
#include "reel/film_plan.h"

#include <cmath>

namespace reel {

std::int32_t framesForSeconds(double seconds, std::int32_t framesPerSecond) {
    // lround rounds halves away from zero: 0.5 s at 15 fps is 7.5, which gives 8 frames.
    return static_cast<std::int32_t>(std::lround(seconds * framesPerSecond));
}

FilmPlan::FilmPlan(std::int32_t pairCount, const FilmOptions& timing)
    : pairCount_(pairCount),
      holdFrames_(framesForSeconds(timing.holdSeconds, timing.framesPerSecond)),
      growthFrames_(framesForSeconds(timing.secondsPerPair, timing.framesPerSecond)) {}

std::int32_t FilmPlan::growthStep(std::int32_t frame, std::int32_t stepCount) const {
    // With 4 growth frames and 10 steps, frame 0 gives 1*10/4 - 1 = 1 and frame 3 gives 40/4 - 1 =
    // 9. The 64-bit product keeps pairs of many steps from overflowing.
    return static_cast<std::int32_t>((std::int64_t{frame} + 1) * stepCount / growthFrames_) - 1;
}

}  // namespace reel
