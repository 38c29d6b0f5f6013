/*
 * Runs kh::Tween::Slide on single objects and reads their positions after a set number of frames
 * at 60 per second. The tests cover the easing curve and its exact end, a slide of no duration, a
 * new slide replacing a running one, and a repeat of the same slide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Tween.h"
#include "tests/support/Game.h"

namespace {

TEST(Slide, EasesOutAndEndsExactlyOnTheTarget) {
    test::Game engine;
    kh::Object& o = engine.Add("window");
    o.SetLocalPosition({-3000, 5, 7});
    kh::Tween::Slide(o, {.x = 0, .time = 1, .isLocal = true});
    engine.Frames(30);  // half the time
    // Halfway through, the curve 1 - 2^(-10t) gives 1 - 1/32, so x should be near -93.75.
    EXPECT_NEAR(o.LocalPosition().x, -3000 + 3000 * (1 - std::exp2(-5.0)), 1.0);
    // Makes 61 frames in all, one more than the second needs, so rounding in the summed time
    // cannot leave the slide unfinished.
    engine.Frames(31);
    EXPECT_EQ(o.LocalPosition().x, 0.0f);
    EXPECT_EQ(o.LocalPosition().y, 5.0f);  // y and z stay
    EXPECT_EQ(o.LocalPosition().z, 7.0f);
}

TEST(Slide, TimeZeroPutsTheObjectOnTheTargetInTheSameFrame) {
    test::Game engine;
    kh::Object& o = engine.Add("story");
    kh::Tween::Slide(o, {.x = -7500, .time = 0, .isLocal = true});
    engine.Frames(1);
    EXPECT_EQ(o.LocalPosition().x, -7500.0f);
}

TEST(Slide, ANewSlideTakesOverFromWhereTheObjectStands) {
    test::Game engine;
    kh::Object& o = engine.Add("music");
    o.SetLocalPosition({-4500, 0, 0});
    kh::Tween::Slide(o, {.x = 0, .time = 1, .isLocal = true});
    engine.Frames(10);
    // If the second slide began at its target or at the old one's end, x would not be just below
    // this value after one frame.
    const float midway = o.LocalPosition().x;
    kh::Tween::Slide(o, {.x = -4500, .time = 1, .isLocal = true});
    engine.Frames(1);
    EXPECT_LT(o.LocalPosition().x, midway);  // heading back already
    engine.Frames(60);
    EXPECT_EQ(o.LocalPosition().x, -4500.0f);
}

TEST(Slide, TheSameSlideAgainIsDroppedAndTheRunningOneGoesOn) {
    test::Game engine;
    kh::Object& a = engine.Add("a");
    kh::Object& b = engine.Add("b");
    kh::Tween::Slide(a, {.x = 1000, .time = 1, .isLocal = true});
    kh::Tween::Slide(b, {.x = 1000, .time = 1, .isLocal = true});
    engine.Frames(20);
    // Only a gets the repeat; b is the control. A restart would begin a new one-second curve from
    // where a stands, and the two would differ after 20 more frames.
    kh::Tween::Slide(a, {.x = 1000, .time = 1, .isLocal = true});  // restarting would slow it down
    engine.Frames(20);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, b.LocalPosition().x);
}

}  // namespace
