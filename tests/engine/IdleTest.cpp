// When the engine may let a front end sleep: only after two frames in a row that
// changed, ran and read nothing, and then only until the next thing falls due.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"
#include "tests/support/Game.h"

namespace {

// Reads the clock in its step only when asked to, as a fading caption does.
class Watch : public kh::Component {
public:
    bool readsClock = false;
    int updates = 0, later = 0;
    void Later() { ++later; }
    static void Bind(kh::Registry& r) { r.Type<Watch>("IdleWatch").Delayed("Later", &Watch::Later); }

protected:
    void Update() override {
        ++updates;
        if (readsClock) (void)kh::Time::Now();
    }
};

kh::Routine TwoFrames() {
    co_await kh::NextFrame{};
    co_await kh::NextFrame{};
}

class Idle : public ::testing::Test {
protected:
    Idle() {
        Watch::Bind(engine->Types());
        // The simulated video service falls due 3 s into a scene; a case below says so.
        engine->Ads().SceneStarted(-10);
        watch = &engine.AddComponent<Watch>(engine.Add("watch"));
        engine.Awake();
    }
    double Wait() { return engine->WakeTime() - engine->Now(); }

    test::Game engine;
    Watch* watch = nullptr;
};

TEST_F(Idle, AStillSceneSleepsAfterTwoQuietFramesAndInputWakesIt) {
    engine.Frames(1);  // set-ups ran
    EXPECT_EQ(Wait(), 0);
    engine.Frames(1);  // what they set off may show in the frame after
    EXPECT_EQ(Wait(), 0);
    engine.Frames(1);
    EXPECT_TRUE(std::isinf(Wait()));
    engine->QueueInput([] {});
    EXPECT_EQ(Wait(), 0);
    engine.Frames(2);  // the input ran, then one quiet frame
    EXPECT_EQ(Wait(), 0);
    engine.Frames(1);
    EXPECT_TRUE(std::isinf(Wait()));
    EXPECT_EQ(watch->updates, 6);  // every frame run still steps
}

TEST_F(Idle, ADelayedCallIsWaitedForAndRunsInTheFrameItFallsDueIn) {
    engine.Frames(2);
    watch->Invoke("Later", 0.5);
    const double due = engine->Now() + 0.5;
    engine.Frames(1);
    EXPECT_NEAR(engine->WakeTime(), due, 1e-9);
    // A front end that slept until then runs one frame of the whole wait.
    engine->Frame(static_cast<float>(due - engine->Now()));
    EXPECT_EQ(watch->later, 1);
    EXPECT_EQ(Wait(), 0);
    engine.Frames(2);
    EXPECT_TRUE(std::isinf(Wait()));
}

TEST(IdleCases, WhatMovesReadsTheClockOrIsDueKeepsFramesComing) {
    struct Case {
        const char* what;
        std::function<void(test::Game&, Watch&)> start;
        int fewest, most;  // frames run until the engine is idle; 0: never while it lasts
        double wakeIn;     // then: seconds from the start to the next wake (infinity: none)
    };
    const double none = INFINITY;
    const Case cases[] = {
        {"a routine of two frames", [](test::Game&, Watch& w) { w.StartRoutine(TwoFrames()); }, 4, 4, none},
        {"a slide of 0.1 s", [](test::Game&, Watch& w) { kh::Tween::Slide(w.Owner(), {.x = 100, .time = 0.1f}); },
         8, 9, none},
        {"a step reading the clock", [](test::Game&, Watch& w) { w.readsClock = true; }, 0, 0, none},
        {"a destroy in 2 s", [](test::Game&, Watch& w) { kh::Destroy(w.Owner(), 2.0); }, 1, 1, 2.0},
        {"the video service's 3 s", [](test::Game& e, Watch&) { e->Ads().SceneStarted(e->Now()); }, 1, 1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Game e;
        Watch::Bind(e->Types());
        Watch& w = e.AddComponent<Watch>(e.Add("watch"));
        e.Awake();
        e->Ads().SceneStarted(-10);  // the video is long ready
        e.Frames(3);
        ASSERT_TRUE(std::isinf(e->WakeTime()));
        const double started = e->Now();
        c.start(e, w);
        int frames = 0;
        do e.Frames(1);
        while (++frames < 60 && e->WakeTime() == e->Now());
        if (c.fewest == 0) {
            EXPECT_EQ(e->WakeTime(), e->Now());
            continue;
        }
        EXPECT_GE(frames, c.fewest);
        EXPECT_LE(frames, c.most);
        if (std::isinf(c.wakeIn))
            EXPECT_TRUE(std::isinf(e->WakeTime()));
        else
            EXPECT_NEAR(e->WakeTime() - started, c.wakeIn, 1e-6);
    }
}

}  // namespace
