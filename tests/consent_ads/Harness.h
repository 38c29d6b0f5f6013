#pragma once
// A game engine on the small fixture content of these tests, with helpers that
// deliver calls the way the engine does: in a frame's input phase.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"
#include "platform/Runtime.h"

// Only one Harness may be alive at a time: the app-wide singletons and banner
// handles are found program-wide, as in the app, which runs one engine.
class Harness {
public:
    static constexpr float kDt = 1.0f / 60;

    Harness() : engine_(Options()) {
        game::RegisterTypes(engine_.Types());
        // The banner handles are program-wide; each test starts without banners.
        AdmobHeader::bannerView = {};
        AdmobFooter::bannerView = {};
    }

    kh::Engine& engine() { return engine_; }
    kh::AdNetwork& ads() { return engine_.Ads(); }

    void Load(const std::string& scene) { ASSERT_EQ(engine_.LoadScene(scene).Message(), ""); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(kDt);
    }
    void Wait(double seconds) {
        double until = engine_.Now() + seconds - 1e-9;
        while (engine_.Now() < until) engine_.Frame(kDt);
    }
    // Seconds from the frame just run (where a handler started a change of scene)
    // until `scene` has been loaded; a negative answer when it is not within `limit`.
    double SecondsUntilScene(const std::string& scene, double limit = 10) {
        const double start = engine_.Now();
        while (engine_.CurrentScene() != scene) {
            if (engine_.Now() - start > limit) return -1;
            engine_.Frame(kDt);
        }
        return engine_.Now() - start;
    }
    // Runs `fn` in the next frame's input phase, as a tap's binding would run.
    void Input(std::function<void()> fn) {
        engine_.QueueInput([this, fn = std::move(fn)] {
            try {
                fn();
            } catch (const kh::NullReference&) {
                // contained by the engine at a handler's boundary
            }
        });
        Frames(1);
    }

    template <class T>
    T& Find() {
        T* c = kh::Scenes::FindComponent<T>();
        if (!c) throw std::runtime_error("no live component of the asked type");
        return *c;
    }
    std::vector<bool>& Flags() { return Find<FlagManager>().flags; }
    std::vector<bool>& GdFlags() { return Find<GdManager>().flags; }
    kh::Object& Obj(const std::string& path) {
        kh::Object* o = nullptr;
        engine_.GetWorld().ForEachObject([&](kh::Object& x) {
            if (x.Path() == path) o = &x;
        });
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

private:
    static kh::EngineOptions Options() {
        kh::EngineOptions o;
        o.contentDir = KEYHOLE_TEST_FIXTURES "/consent_ads";
        return o;
    }
    kh::Engine engine_;
};
