#include "game/scenes/FadeManager.h"

#include <algorithm>
#include <utility>

#include "platform/Runtime.h"

namespace game {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// How far a half has gone. A half of length 0 is over at once, so its single frame
// shows where that half ends (black after the fade-out, clear after the fade-in)
// rather than the 0/0 of the plain ratio.
float Progress(float time, float interval) { return interval > 0 ? time / interval : 1.0f; }

}  // namespace

void FadeManager::Awake() {
    // Later copies remove only themselves; their scene object stays.
    if (!KeepFirst(Duplicate::DestroyComponent)) return;
    // No alpha channel: the drawing colour alone gives the opacity, and multiplying
    // by black makes the untouched pixels irrelevant.
    blackTexture = std::make_unique<kh::Texture2D>(32, 32, kh::TextureFormat::RGB24, false);
    blackTexture->SetPixel(0, 0, kh::Color{1, 1, 1, 1});
    blackTexture->Apply();
}

void FadeManager::LoadLevel(std::string scene, float interval) { StartRoutine(TransScene(std::move(scene), interval)); }

kh::Routine FadeManager::TransScene(std::string scene, float interval) {
    isFading = true;
    float time = 0;
    // The opacity is taken before the frame time is added, so the first fade-out
    // frame is clear and the first fade-in frame fully black.
    while (time <= interval) {
        fadeAlpha = Lerp(0, 1, Progress(time, interval));
        time += kh::Time::Delta();
        co_await kh::NextFrame{};
    }
    kh::Scenes::Load(scene);
    time = 0;
    while (time <= interval) {
        fadeAlpha = Lerp(1, 0, Progress(time, interval));
        time += kh::Time::Delta();
        co_await kh::NextFrame{};
    }
    isFading = false;
}

void FadeManager::OnGUI() {
    if (!isFading || !blackTexture) return;
    kh::Gui::SetColor(kh::Color{0, 0, 0, fadeAlpha});
    kh::Gui::DrawTexture(
        kh::Rect{0, 0, static_cast<float>(kh::Gui::ScreenWidth()), static_cast<float>(kh::Gui::ScreenHeight())},
        *blackTexture);
}

void FadeManager::Bind(kh::Registry& r) { r.Type<FadeManager>("FadeManager"); }

}  // namespace game
