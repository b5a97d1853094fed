/*
 * Runs the growth of one map pair against times handed in by the caller. show or play sets the
 * frame and restarts the clock. advance then works out, from the time since that restart and the
 * speed, which step is due and jumps straight to it, at most once per kFrameMilliseconds. After
 * the last step has been held long enough it reports the pair as done. millisecondsToNext uses the
 * same rules to tell the loop how long it may wait, and any change of speed or start step must go
 * through restartClock so both agree.
 */
#include "lens/growth_player.h"

#include <algorithm>
#include <array>

namespace lens {
namespace {

// The speeds are indexed by speed_, which starts at 4 (20 steps a second) and is kept within 0 to
// 9 by faster and slower.
constexpr std::array<std::int32_t, 10> kSpeeds = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

}  // namespace

void GrowthPlayer::show(series::GrowthFrame frame, bool playing, std::uint32_t now) {
    frame_ = std::move(frame);
    playing_ = playing;
    restartClock(now);
}

std::int32_t GrowthPlayer::stepsPerSecond() const {
    return kSpeeds[speed_];
}

void GrowthPlayer::play(std::uint32_t now) {
    if (!frame_) {
        return;
    }
    // At the last step, playing rewinds to -1 so the whole growth plays again. With 4 steps, step
    // 3 gives 3 + 1 >= 4.
    if (frame_->step() + 1 >= frame_->stepCount()) {
        frame_->stepTo(-1);
    }
    playing_ = true;
    restartClock(now);
}

void GrowthPlayer::stepBy(std::int32_t steps) {
    if (!frame_) {
        return;
    }
    playing_ = false;
    // Stepping pauses and does not restart the clock; play restarts it later. With 4 steps, step 1
    // moved by -10 gives -9, which is clamped to -1.
    frame_->stepTo(std::clamp(frame_->step() + steps, -1, frame_->stepCount() - 1));
}

void GrowthPlayer::faster(std::uint32_t now) {
    // Clamped at index 9 (1000 steps a second).
    speed_ = std::min(speed_ + 1, kSpeeds.size() - 1);
    restartClock(now);
}

void GrowthPlayer::slower(std::uint32_t now) {
    // speed_ is unsigned, so it is checked before subtracting to avoid wrapping below 0.
    speed_ = speed_ > 0 ? speed_ - 1 : 0;
    restartClock(now);
}

void GrowthPlayer::restartClock(std::uint32_t now) {
    startStep_ = frame_ ? frame_->step() : -1;
    startTime_ = now;
    // Backdating by one frame lets the first advance after a restart pass the frame limit. If now
    // is below 10 this wraps, but the unsigned difference in advance still comes to exactly 10.
    lastFrameTime_ = now - kFrameMilliseconds;
    // Cleared so the hold is measured again from the moment the last step is reached.
    lastStepShownAt_.reset();
}

// When `step` is due: the steps after the start step follow each other at the speed.
std::uint32_t GrowthPlayer::dueTime(std::int32_t step) const {
    // Rounds up, so this is the first millisecond at which advance's rounded-down count reaches
    // the step. At 20 steps a second from start step -1, step 0 gives (1000 + 19) / 20 = 50 ms.
    const std::int64_t steps = std::int64_t{step} - startStep_;
    return startTime_ +
           static_cast<std::uint32_t>((steps * 1000 + kSpeeds[speed_] - 1) / kSpeeds[speed_]);
}

GrowthPlayer::Tick GrowthPlayer::advance(std::uint32_t now) {
    if (!playing()) {
        return Tick::kNothing;
    }
    const std::int32_t last = frame_->stepCount() - 1;
    if (frame_->step() >= last) {
        // If the last step was reached without a recorded time, the hold starts at this call; a
        // recorded time is kept.
        lastStepShownAt_ = lastStepShownAt_.value_or(now);
        return now - *lastStepShownAt_ >= kHoldMilliseconds ? Tick::kPairDone : Tick::kNothing;
    }
    if (now - lastFrameTime_ < kFrameMilliseconds) {
        return Tick::kNothing;
    }
    // Unsigned subtraction keeps elapsed right even across a wrap of the millisecond clock.
    // Starting at -1 at time 1000 at 20 steps a second, time 1300 gives -1 + 300 * 20 / 1000 = 5,
    // which is capped at the last step.
    const std::int64_t elapsed = now - startTime_;
    const auto reached = static_cast<std::int32_t>(
        std::min<std::int64_t>(startStep_ + elapsed * kSpeeds[speed_] / 1000, last));
    // Between two due times nothing has been reached yet.
    if (reached <= frame_->step()) {
        return Tick::kNothing;
    }
    frame_->stepTo(reached);
    lastFrameTime_ = now;
    if (reached == last) {
        // Reaching the last step starts the hold that later gives kPairDone.
        lastStepShownAt_ = now;
    }
    return Tick::kStepped;
}

std::int32_t GrowthPlayer::millisecondsToNext(std::uint32_t now) const {
    if (!playing()) {
        return -1;
    }
    std::uint32_t next = 0;
    if (frame_->step() >= frame_->stepCount() - 1) {
        // The hold has not started yet, so it is counted from now, as advance will do.
        next = lastStepShownAt_.value_or(now) + kHoldMilliseconds;
    } else {
        // The next step's due time, but never before the frame limit allows another frame.
        next = std::max(dueTime(frame_->step() + 1), lastFrameTime_ + kFrameMilliseconds);
    }
    const auto wait = static_cast<std::int32_t>(next - now);
    // A time already past gives a negative difference, which becomes 0 so the loop looks again at
    // once.
    return std::max(wait, 0);
}

// The player must be active, because frame() dereferences the optional. Step -1 shows as step 0.
std::string growthTitle(const std::string& earlierMap, const std::string& laterMap,
                        const GrowthPlayer& player) {
    const series::GrowthFrame& frame = player.frame();
    std::string title = earlierMap + " -> " + laterMap + "   step " +
                        std::to_string(frame.step() + 1) + "/" + std::to_string(frame.stepCount());
    title += player.playing()
                 ? "   playing, " + std::to_string(player.stepsPerSecond()) +
                       (player.stepsPerSecond() == 1 ? " step a second" : " steps a second")
                 : "   paused";
    return title + "   [Space] play/pause, [H] help";
}

}  // namespace lens
