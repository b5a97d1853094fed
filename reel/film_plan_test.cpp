/*
 * Checks FilmPlan's frame counts and its even sampling of steps, using plans built from timing
 * values alone.
 */
#include "reel/film_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace reel {
namespace {

// Only the three timing fields matter to FilmPlan; the rest keep their defaults.
FilmOptions timing(double secondsPerPair, double hold, std::int32_t framesPerSecond) {
    FilmOptions options;
    options.secondsPerPair = secondsPerPair;
    options.holdSeconds = hold;
    options.framesPerSecond = framesPerSecond;
    return options;
}

// The step shown at each growth frame of one pair, in frame order.
std::vector<std::int32_t> stepsOf(const FilmPlan& plan, std::int32_t stepCount) {
    std::vector<std::int32_t> steps;
    for (std::int32_t frame = 0; frame < plan.growthFrames(); ++frame) {
        steps.push_back(plan.growthStep(frame, stepCount));
    }
    return steps;
}

TEST(FilmPlan, EveryPairLastsItsTimeWhateverItsStepCount) {
    // 1 s at 15 fps gives 15 hold frames and 2 s gives 30 growth frames. 37 pairs need 38 holds,
    // one more for the last map.
    const FilmPlan plan(37, timing(2, 1, 15));
    EXPECT_EQ(plan.holdFrames(), 15);
    EXPECT_EQ(plan.growthFrames(), 30);
    EXPECT_EQ(plan.frameCount(), 38 * 15 + 37 * 30);
}

TEST(FilmPlan, StepsAreSampledEvenlyAndTheLastFrameShowsTheLaterMap) {
    // 0.4 s at 10 fps gives 4 growth frames and no hold. With 2 steps, (f+1)*2/4 - 1 gives -1, 0,
    // 0, 1, where -1 means no step shown yet.
    const FilmPlan plan(1, timing(0.4, 0, 10));
    const struct {
        std::int32_t stepCount;
        std::vector<std::int32_t> steps;
    } cases[] = {
        {0, {-1, -1, -1, -1}},                      // identical maps
        {1, {-1, -1, -1, 0}},  {2, {-1, 0, 0, 1}},  // few steps: each held equally long
        {4, {0, 1, 2, 3}},     {10, {1, 4, 6, 9}},  // many steps: some are passed over
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepsOf(plan, c.stepCount), c.steps) << c.stepCount << " steps";
    }
}

TEST(FilmPlan, NoGrowthTimeGoesFromHoldToHold) {
    // 0.5 s at 10 fps gives 5 hold frames. Three pairs need four holds, so 20 frames.
    const FilmPlan plan(3, timing(0, 0.5, 10));
    EXPECT_EQ(plan.growthFrames(), 0);
    EXPECT_EQ(plan.frameCount(), 20);
}

}  // namespace
}  // namespace reel
