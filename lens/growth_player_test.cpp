/*
 * Tests of GrowthPlayer that give it times directly instead of reading a clock. Each test puts a
 * four-step frame on show and checks steps, ticks, waits, speeds and the title against timings
 * worked out by hand.
 */
#include "lens/growth_player.h"

#include <gtest/gtest.h>

namespace lens {
namespace {

using Tick = GrowthPlayer::Tick;

// Four white pixels in a row that turn black one after the other, left to right.
series::GrowthFrame fourSteps() {
    platform::PixelBuffer white{4, 1, platform::PictureBytes(16, 255)};
    platform::PixelBuffer black{4, 1, platform::PictureBytes(16, 0)};
    common::SequenceRecord record{{1, 1, 1, 1}, {0, 1, 2, 3}};
    return series::GrowthFrame(white, black, record, {});
}

TEST(GrowthPlayer, PlaysAtItsSpeedTakesLateStepsTogetherAndHoldsTheLastStep) {
    GrowthPlayer player;
    EXPECT_FALSE(player.active());
    // The clock starts at 1000, so step 0 is due at 1050.
    player.show(fourSteps(), true, 1000);  // 20 steps a second: a step every 50 ms
    EXPECT_EQ(player.stepsPerSecond(), 20);
    EXPECT_EQ(player.frame().step(), -1);
    // The wait is 1050 - 1000; the frame limit, backdated to 990, allows a frame from 1000 on.
    EXPECT_EQ(player.millisecondsToNext(1000), 50);
    EXPECT_EQ(player.advance(1049), Tick::kNothing);
    EXPECT_EQ(player.advance(1050), Tick::kStepped);
    EXPECT_EQ(player.frame().step(), 0);
    EXPECT_EQ(player.frame().changedPixels().size(), 1u);
    // 300 ms at 20 steps a second reaches step 5 from -1, which is capped at 3. The single jump
    // covers steps 1 to 3, so three pixels change.
    EXPECT_EQ(player.advance(1300), Tick::kStepped);  // due: step 4, of which 3 is the last
    EXPECT_EQ(player.frame().step(), 3);
    EXPECT_EQ(player.frame().changedPixels().size(), 3u);
    // The last step came on show at 1300, so the whole hold is still ahead.
    EXPECT_EQ(player.millisecondsToNext(1300), kHoldMilliseconds);
    EXPECT_EQ(player.advance(1300 + kHoldMilliseconds - 1), Tick::kNothing);
    EXPECT_EQ(player.advance(1300 + kHoldMilliseconds), Tick::kPairDone);
}

TEST(GrowthPlayer, StepsByHandWithinThePairAndPlaysAgainFromTheStart) {
    GrowthPlayer player;
    player.show(fourSteps(), true, 0);
    // From -1, two steps forward give step 1, and stepping pauses.
    player.stepBy(2);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.frame().step(), 1);
    // Paused, the player neither moves nor asks to be woken, however late the time.
    EXPECT_EQ(player.advance(5000), Tick::kNothing);  // paused
    EXPECT_EQ(player.millisecondsToNext(5000), -1);
    // Far past the start, stepping is clamped to -1; far past the end, below, it is clamped to the
    // last step, 3.
    player.stepBy(-10);
    EXPECT_EQ(player.frame().step(), -1);
    player.stepBy(10);
    EXPECT_EQ(player.frame().step(), 3);
    player.play(6000);  // at the last step: from the start again
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(player.frame().step(), -1);
    // play restarted the clock at 6000 from -1, so step 0 is due 50 ms later.
    EXPECT_EQ(player.advance(6050), Tick::kStepped);
    EXPECT_EQ(player.frame().step(), 0);
}

TEST(GrowthPlayer, SpeedsGoFromOneToAThousandStepsASecond) {
    GrowthPlayer player;
    player.show(fourSteps(), false, 0);
    // From the starting index 4 (20) to index 5 (50).
    player.faster(0);
    EXPECT_EQ(player.stepsPerSecond(), 50);
    for (int i = 0; i < 6; ++i) {
        // Five slowers reach index 0; the sixth shows that the speed stays there.
        player.slower(0);
    }
    EXPECT_EQ(player.stepsPerSecond(), 1);
    for (int i = 0; i < 20; ++i) {
        // Twenty fasters stop at the top speed, 1000.
        player.faster(0);
    }
    EXPECT_EQ(player.stepsPerSecond(), 1000);
    player.play(0);  // a step a millisecond, but a frame at most every 10 milliseconds
    // The backdated frame time lets the first frame through at once. One millisecond at 1000 steps
    // a second reaches step 0.
    EXPECT_EQ(player.advance(1), Tick::kStepped);
    EXPECT_EQ(player.frame().step(), 0);
    // Only 9 ms have passed since the frame at 1, so the frame limit holds it back.
    EXPECT_EQ(player.advance(kFrameMilliseconds), Tick::kNothing);
    // 11 ms reach step 10, which is capped at the last step, 3.
    EXPECT_EQ(player.advance(1 + kFrameMilliseconds), Tick::kStepped);
    EXPECT_EQ(player.frame().step(), 3);
}

TEST(GrowthPlayer, TitleNamesTheMapsTheStepAndThePlaying) {
    GrowthPlayer player;
    player.show(fourSteps(), false, 0);
    EXPECT_EQ(growthTitle("1990", "2000", player),
              "1990 -> 2000   step 0/4   paused   [Space] play/pause, [H] help");
    // stepBy goes to the last step and pauses, and play then rewinds to -1, so the title still
    // reads step 0.
    player.stepBy(4);
    player.play(0);
    EXPECT_EQ(growthTitle("1990", "2000", player),
              "1990 -> 2000   step 0/4   playing, 20 steps a second   [Space] play/pause, [H] "
              "help");
    for (int i = 0; i < 4; ++i) {
        // Four slowers from index 4 reach 1 step a second, which takes the singular wording.
        player.slower(0);
    }
    EXPECT_EQ(growthTitle("1990", "2000", player),
              "1990 -> 2000   step 0/4   playing, 1 step a second   [Space] play/pause, [H] help");
}

}  // namespace
}  // namespace lens
