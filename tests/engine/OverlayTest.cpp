// A port's own overlay sits over everything the engine has and answers first.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/HitTest.h"

namespace {

// An overlay whose one switch, up, decides whether it takes presses, answers the back key, holds
// the app and hides what lies below, so one object can play both an open and a closed overlay.
struct Shade final : kh::Overlay {
    bool up = true;
    int presses = 0, backs = 0;
    // Infinity means it never asks for a wake-up of its own.
    double due = INFINITY;
    bool TakesPress(kh::Vec2) const override { return up; }
    void Press(kh::Vec2) override { ++presses; }
    // backs goes up only while the overlay is up, and the incremented count is non-zero, so the
    // result is then true.
    bool Back() override { return up && ++backs; }
    bool HoldsApp() const override { return up; }
    double NextDue() const override { return due; }
    bool Shuts() const override { return up; }
    void AddTapTargets(std::vector<kh::TapTarget>& out) const override {
        if (up) out.push_back({"shade", "shade/close", {0, 0}, nullptr, nullptr});
    }
    void Draw(kh::OverlayCanvas&) const override {}
    std::uint64_t Hash() const override { return up; }
};

TEST(Overlay, APortsOverlayTakesInputBackKeyAndWakeTimeBeforeTheGame) {
    kh::Engine engine{kh::EngineOptions{}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    Shade shade;
    engine.AddOverlay(shade);
    // Under the notice line, which stays on top of everything.
    ASSERT_EQ(engine.Overlays().end()[-2], &shade);
    ASSERT_EQ(engine.Overlays().back(), &engine.Notices());

    // Queued input is handled inside Frame, so the press is counted only after the next call.
    engine.QueueInput([&] { engine.GetPointer().Tap({0, 0}); });
    engine.Frame(0.1f);
    EXPECT_EQ(shade.presses, 1);

    engine.PressBack();
    EXPECT_EQ(shade.backs, 1);
    EXPECT_FALSE(engine.BackKeyDown()) << "the game never sees a back key the overlay answered";

    const auto targets = kh::TapTargets(engine);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].path, "shade/close") << "a shutting overlay hides what lies under it";

    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // Set from the current time, after the frames have moved the clock, so that it lies two
    // seconds ahead.
    shade.due = engine.Now() + 2;
    EXPECT_DOUBLE_EQ(engine.WakeTime(), shade.due);

    shade.up = false;
    engine.PressBack();
    // With the overlay down, the same key press passes through to the game.
    EXPECT_TRUE(engine.BackKeyDown());
    EXPECT_TRUE(kh::TapTargets(engine).empty());
}

}  // namespace
