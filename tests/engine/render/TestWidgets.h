#pragma once
// Small components the drawing tests put in fixture scenes.
#include <memory>
#include <vector>

#include "platform/Gui.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

// Covers the screen with black at half opacity, as the fader does mid-fade.
class HalfFade : public kh::Component {
public:
    static void Bind(kh::Registry& r) { r.Type<HalfFade>("HalfFade"); }

protected:
    void Start() override {
        texture_ = std::make_unique<kh::Texture2D>(1, 1, kh::TextureFormat::RGBA32, false);
        texture_->SetPixel(0, 0, kh::Color{0, 0, 0, 1});
        texture_->Apply();
    }
    void OnGUI() override {
        kh::Gui::SetColor(kh::Color{1, 1, 1, 0.5f});
        kh::Gui::DrawTexture(kh::Rect{0, 0, float(kh::Gui::ScreenWidth()), float(kh::Gui::ScreenHeight())}, *texture_);
    }

private:
    std::unique_ptr<kh::Texture2D> texture_;
};

// Turns its image green when tapped and records back keys and pause notices.
class Recorder : public kh::Component {
public:
    int taps = 0, backs = 0;
    std::vector<bool> pauses;
    void Flip() {
        ++taps;
        if (auto* img = GetComponent<kh::Image>()) img->color = kh::Color{0, 1, 0, 1};
    }
    static void Bind(kh::Registry& r) { r.Type<Recorder>("Recorder").Handler("Flip", &Recorder::Flip); }

protected:
    void Update() override {
        if (kh::Input::BackKeyDown()) ++backs;
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Records the values a slider hands its bindings.
class ValueLog : public kh::Component {
public:
    std::vector<float> values;
    void Got(float v) { values.push_back(v); }
    static void Bind(kh::Registry& r) { r.Type<ValueLog>("ValueLog").Handler("Got", &ValueLog::Got); }
};
