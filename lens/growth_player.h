// Playing the growth of the pair on show: which step of its growing picture is shown, whether
// it plays, how fast, and when a played pair has been held long enough to go on to the next.
// Knows no window and no clock of its own: the viewer loop hands in the time in milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "series/growth_frame.h"

namespace lens {

// How long the last step of a played pair stays on show before the next pair starts.
inline constexpr std::int32_t kHoldMilliseconds = 1500;
// The shortest time between two frames while playing: at most 100 frames a second, the steps
// in between are taken together.
inline constexpr std::int32_t kFrameMilliseconds = 10;

class GrowthPlayer {
  public:
    enum class Tick {
        kNothing,   // nothing changed
        kStepped,   // the frame moved on; its changedPixels() say where
        kPairDone,  // the last step has been held: time for the next pair
    };

    // Shows `frame` from its step -1, playing or paused, from `now` on.
    void show(series::GrowthFrame frame, bool playing, std::uint32_t now);
    // Back to the still picture; drops the frame.
    void leave() { frame_.reset(); }

    bool active() const { return frame_.has_value(); }
    bool playing() const { return active() && playing_; }
    const series::GrowthFrame& frame() const { return *frame_; }
    std::int32_t stepsPerSecond() const;

    // Plays from the step on show; at the last step, from the start again.
    void play(std::uint32_t now);
    void pause() { playing_ = false; }
    // Pauses and moves `steps` steps forward (or back, when negative), within -1 and the last.
    void stepBy(std::int32_t steps);
    // The next faster or slower of the speeds 1, 2, 5, 10, 20, 50, 100, 200, 500 and 1000
    // steps a second (20 at first); playing goes on at the new speed from the step on show.
    void faster(std::uint32_t now);
    void slower(std::uint32_t now);

    // While playing: moves to the step the time has reached since play started.
    Tick advance(std::uint32_t now);
    // How long from `now` until advance has something to do; -1 when nothing will happen.
    std::int32_t millisecondsToNext(std::uint32_t now) const;

  private:
    void restartClock(std::uint32_t now);
    std::uint32_t dueTime(std::int32_t step) const;

    std::optional<series::GrowthFrame> frame_;
    bool playing_ = false;
    std::size_t speed_ = 4;  // index into the speeds
    std::int32_t startStep_ = -1;
    std::uint32_t startTime_ = 0;
    std::uint32_t lastFrameTime_ = 0;
    std::optional<std::uint32_t> lastStepShownAt_;  // when the last step came on show
};

// The window title while the growth plays: the labels of the two maps ("1990 -> 2000"), the
// step of the steps, and whether and how fast it plays.
std::string growthTitle(const std::string& earlierMap, const std::string& laterMap,
                        const GrowthPlayer& player);

}  // namespace lens
