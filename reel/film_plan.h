// The timing of a film: every map stands still for the hold, then its pair grows for the
// seconds per pair, and the last map stands still at the end. Timing goes by duration, not by
// order values: a pair of 3 steps and a pair of 3000 last equally long, their steps sampled
// evenly over the pair's frames.
#pragma once

#include <cstdint>

#include "reel/film_options.h"

namespace reel {

// The whole frames that `seconds` last at `framesPerSecond`, rounded to the nearest.
std::int32_t framesForSeconds(double seconds, std::int32_t framesPerSecond);

class FilmPlan {
  public:
    FilmPlan(std::int32_t pairCount, const FilmOptions& timing);

    std::int32_t holdFrames() const { return holdFrames_; }
    std::int32_t growthFrames() const { return growthFrames_; }
    // pairCount x (hold + growth) frames and one more hold for the last map.
    std::int32_t frameCount() const {
        return (pairCount_ + 1) * holdFrames_ + pairCount_ * growthFrames_;
    }

    // The step growth frame `frame` (0 to growthFrames() - 1) of a pair of `stepCount` order
    // values shows: the order values reached by an even share of the pair's time, so the last
    // frame shows the later map whole and a pair with few steps holds each one equally long.
    std::int32_t growthStep(std::int32_t frame, std::int32_t stepCount) const;

  private:
    std::int32_t pairCount_;
    std::int32_t holdFrames_;
    std::int32_t growthFrames_;
};

}  // namespace reel
