/*
 * Builds an engine on a named fixture folder, registers the game's types, lets the test prepare
 * the engine, and only then loads the scene. Time moves only when a test asks for frames, in steps
 * of 0.02 s unless told otherwise, and Tap queues an action and runs the frame that carries it
 * out.
 */
#pragma once
// A small engine running the game on fixture content, for the scene tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/audio/AudioManager.h"

// The sound-effect numbers the scene's audio manager played since the last call.
inline std::vector<int> TakePlayedSoundEffects() {
    auto* manager = kh::Scenes::FindComponent<AudioManager>();
    // A scene without an audio manager gives an empty list, not an error.
    return manager ? manager->TakePlayed() : std::vector<int>{};
}

struct TestGame {
    explicit TestGame(const std::string& fixture, const std::string& scene,
                      std::string prefs = ":memory:", const std::function<void(kh::Engine&)>& beforeLoad = {})
        : engine(Options(fixture, std::move(prefs))) {
        game::RegisterTypes(engine.Types());
        // Runs before the load, so stored values or host settings are there when the scene first
        // reads them.
        if (beforeLoad) beforeLoad(engine);
        const kh::Status status = engine.LoadScene(scene);
        loaded = bool(status);
        EXPECT_TRUE(loaded) << status.Message();
    }

    static kh::EngineOptions Options(const std::string& fixture, std::string prefs) {
        kh::EngineOptions o;
        o.contentDir = std::string(KEYHOLE_TEST_FIXTURES) + "/" + fixture;
        o.prefsPath = std::move(prefs);
        return o;
    }

    void Frame(float dt = kDt) { engine.Frame(dt); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Seconds(double s) {
        // Ends a hair early, so that rounding in the summed clock does not add a frame.
        const double until = engine.Now() + s - 1e-6;
        while (engine.Now() < until) engine.Frame(kDt);
    }
    // Runs `action` in the input phase of one frame, as a tap would.
    void Tap(std::function<void()> action) {
        engine.QueueInput(std::move(action));
        engine.Frame(kDt);
    }
    kh::Object& Obj(const std::string& name) {
        kh::Object* found = nullptr;
        engine.GetWorld().ForEachObject([&](kh::Object& o) {
            // The first object with the name wins when several share it.
            if (!found && o.Name() == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }
    template <class T>
    T& Find() {
        T* t = kh::Scenes::FindComponent<T>();
        if (!t) throw std::runtime_error("no such component");
        return *t;
    }

    static constexpr float kDt = 0.02f;
    kh::Engine engine;
    // False after a failed load, which is also recorded as a test failure.
    bool loaded = false;
};
