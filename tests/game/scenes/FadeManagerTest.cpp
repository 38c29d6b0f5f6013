#include "game/scenes/FadeManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/Game.h"

using namespace game;

namespace {

// These cases count frames at fifty a second.
constexpr float kDt = 0.02f;

// What one frame showed: the overlay's opacity (or nothing), the scene after it and
// the clock at that frame.
struct Shown {
    bool drawn;
    float alpha;
    std::string scene;
    double time;
};

Shown Look(test::Game& g) {
    const auto& draws = g.Engine().GuiDraws();
    return {!draws.empty(), draws.empty() ? 0.0f : draws.back().color.a, g.Engine().CurrentScene(), g.Engine().Now()};
}

// Frames of a transition started by `start` in the input phase of the first one,
// until nothing is drawn any more.
std::vector<Shown> RunTransition(test::Game& g, std::function<void()> start, int limit = 1000) {
    std::vector<Shown> frames;
    g.Call(std::move(start));
    frames.push_back(Look(g));
    while (frames.back().drawn && static_cast<int>(frames.size()) < limit) {
        g.Frame();
        frames.push_back(Look(g));
    }
    return frames;
}

// How many frames a half of `interval` lasts at `dt`: it goes on while the time
// summed before the frame is within the interval.
int HalfFrames(float interval, float dt) {
    int n = 0;
    for (float t = 0; t <= interval; t += dt) ++n;
    return n;
}

TEST(FadeManager, OverlayTextureAndDraw) {
    test::Game g("fader", "start", kDt);
    g.Frame();
    FadeManager& f = g.Find<FadeManager>();
    const kh::Texture2D* tex = f.BlackTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 32);
    EXPECT_EQ(tex->Height(), 32);
    EXPECT_EQ(tex->Format(), kh::TextureFormat::RGB24);
    EXPECT_FALSE(tex->HasMipmaps());
    EXPECT_EQ(tex->GetPixel(0, 0), (kh::Color{1, 1, 1, 1}));
    EXPECT_EQ(tex->AppliedCount(), 1);
    EXPECT_TRUE(g.Engine().GuiDraws().empty()) << "nothing is drawn outside a transition";

    g.Call([&] { f.LoadLevel("next", 2); });
    g.Frames(10);
    ASSERT_EQ(g.Engine().GuiDraws().size(), 1u);
    const kh::GuiDraw& d = g.Engine().GuiDraws().front();
    EXPECT_EQ(d.texture, tex);
    EXPECT_FLOAT_EQ(d.rect.x, 0);
    EXPECT_FLOAT_EQ(d.rect.y, 0);
    EXPECT_FLOAT_EQ(d.rect.w, 540);
    EXPECT_FLOAT_EQ(d.rect.h, 960);
    EXPECT_EQ(d.color.r, 0);
    EXPECT_EQ(d.color.g, 0);
    EXPECT_EQ(d.color.b, 0);
    EXPECT_FLOAT_EQ(d.color.a, f.FadeAlpha());
}

TEST(FadeManager, IntervalZeroIsOneFrameEachWay) {
    test::Game g("fader", "start", kDt);
    g.Frame();
    FadeManager& f = g.Find<FadeManager>();
    auto frames = RunTransition(g, [&] { f.LoadLevel("next", 0); });
    ASSERT_EQ(frames.size(), 3u);
    // The call's own frame is the single fade-out frame; the next one loads the scene
    // and is the single fade-in frame; the one after draws nothing.
    EXPECT_TRUE(frames[0].drawn);
    EXPECT_EQ(frames[0].alpha, 1.0f);
    EXPECT_EQ(frames[0].scene, "start");
    EXPECT_TRUE(frames[1].drawn);
    EXPECT_EQ(frames[1].alpha, 0.0f);
    EXPECT_EQ(frames[1].scene, "next");
    EXPECT_FALSE(frames[2].drawn);
    EXPECT_FALSE(f.IsFading());
}

TEST(FadeManager, IntervalTwoAtFiftyFramesASecond) {
    test::Game g("fader", "start", kDt);
    g.Frame();
    FadeManager& f = g.Find<FadeManager>();
    auto frames = RunTransition(g, [&] { f.LoadLevel("next", 2); });

    const int half = HalfFrames(2, kDt);
    ASSERT_GE(half, 100);
    ASSERT_LE(half, 101);
    // Fade-out frames 0 .. half-1: opacity 0, 0.01, 0.02, ... taken before the frame
    // time is added; the last one is still below 1.
    for (int k = 0; k < half; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(frames[static_cast<std::size_t>(k)].drawn);
        EXPECT_NEAR(frames[static_cast<std::size_t>(k)].alpha, 0.01f * static_cast<float>(k), 1e-4f);
        EXPECT_EQ(frames[static_cast<std::size_t>(k)].scene, "start");
    }
    EXPECT_LT(frames[static_cast<std::size_t>(half - 1)].alpha, 1.0f);
    // The step that ends the fade-out loads the scene and draws the first fade-in
    // frame, fully black.
    const Shown& loadFrame = frames[static_cast<std::size_t>(half)];
    EXPECT_EQ(loadFrame.scene, "next");
    EXPECT_EQ(loadFrame.alpha, 1.0f);
    EXPECT_NEAR(loadFrame.time - frames[0].time, 2.0, 0.03) << "the scene comes 2 s after the call's frame";
    for (int k = 0; k < half; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(frames[static_cast<std::size_t>(half + k)].drawn);
        EXPECT_NEAR(frames[static_cast<std::size_t>(half + k)].alpha, 1.0f - 0.01f * static_cast<float>(k), 1e-4f);
    }
    // Then the step that ends the fade-in clears the overlay: about 4 s in all.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(2 * half + 1));
    EXPECT_FALSE(frames.back().drawn);
    EXPECT_FALSE(f.IsFading());
    EXPECT_GT(f.FadeAlpha(), 0.0f) << "keeps its last value, drawn no more";
}

TEST(FadeManager, NewSceneWithItsOwnFaderDoesNotInterrupt) {
    test::Game g("fader", "start", kDt);
    g.Frame();
    FadeManager* first = &g.Find<FadeManager>();
    auto frames = RunTransition(g, [&] { first->LoadLevel("next", 0.5f); });
    const int half = HalfFrames(0.5f, kDt);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(2 * half + 1));
    EXPECT_EQ(frames[static_cast<std::size_t>(half)].scene, "next");
    for (std::size_t k = 0; k + 1 < frames.size(); ++k) EXPECT_TRUE(frames[k].drawn) << k;
    // The copy in "next" removed only its component; its object stays.
    EXPECT_EQ(FadeManager::Find(), first);
    EXPECT_FALSE(first->Owner().IsDestroyed());
    int faders = 0, faderObjects = 0;
    g.Engine().GetWorld().ForEachObject([&](kh::Object& o) {
        if (o.GetComponent<FadeManager>()) ++faders;
        if (o.Name() == "Fader") ++faderObjects;
    });
    EXPECT_EQ(faders, 1);
    EXPECT_EQ(faderObjects, 2);
}

TEST(FadeManager, SecondLoadLevelRunsBesideTheFirst) {
    test::Game g("fader", "start", kDt);
    g.Frame();
    FadeManager& f = g.Find<FadeManager>();
    const int half = HalfFrames(1, kDt);
    const int offset = 20;  // the second call comes 20 frames into the first

    std::vector<Shown> frames;
    g.Call([&] { f.LoadLevel("next", 1); });
    frames.push_back(Look(g));
    for (int i = 1; i < 3 * half; ++i) {
        if (i == offset) g.Call([&] { f.LoadLevel("other", 1); });
        else g.Frame();
        frames.push_back(Look(g));
    }
    // Each transition requests its own load.
    EXPECT_EQ(frames[static_cast<std::size_t>(half - 1)].scene, "start");
    EXPECT_EQ(frames[static_cast<std::size_t>(half)].scene, "next");
    EXPECT_EQ(frames[static_cast<std::size_t>(offset + half - 1)].scene, "next");
    EXPECT_EQ(frames[static_cast<std::size_t>(offset + half)].scene, "other");
    // While both run the later one writes last: its fade-out is what shows.
    EXPECT_NEAR(frames[static_cast<std::size_t>(offset + 10)].alpha, 0.2f, 1e-4f);
    // The overlay goes when the first transition ends, though the second still runs.
    EXPECT_TRUE(frames[static_cast<std::size_t>(2 * half - 1)].drawn);
    EXPECT_FALSE(frames[static_cast<std::size_t>(2 * half)].drawn);
    EXPECT_EQ(frames[static_cast<std::size_t>(2 * half)].scene, "other");
}

}  // namespace
