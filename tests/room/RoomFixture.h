/*
 * Loads a scene in the constructor, runs one frame so that set-ups are done, and drops the sounds
 * they made, so a test begins with a quiet room. Call then drives handlers through the engine's
 * input queue, one frame per call, and the other helpers read the result. Flags and sounds come
 * from the game's own managers, so a scene must be loaded before they are used.
 */
#pragma once
// A running engine on the small room scene of tests/fixtures/room, with helpers
// that tap handlers as a binding would and read back sounds, flags and panels.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/audio/AudioManager.h"
#include "game/state/FlagManager.h"

#ifndef KEYHOLE_ROOM_FIXTURE
#error "KEYHOLE_ROOM_FIXTURE must name the fixture content folder"
#endif

class Room {
public:
    static constexpr float kDt = 1.0f / 60;

    explicit Room(const char* scene = "room") : engine_(Options()) {
        game::RegisterTypes(engine_.Types());
        const kh::Status status = engine_.LoadScene(scene);
        loaded_ = bool(status);
        // EXPECT and not ASSERT, because a constructor cannot return a value as ASSERT does;
        // `loaded_` skips the frame after a failed load.
        EXPECT_TRUE(loaded_) << status.Message();
        if (loaded_) Frame();  // set-ups
        if (loaded_) Sounds();
    }

    static kh::EngineOptions Options() {
        kh::EngineOptions o;
        o.contentDir = KEYHOLE_ROOM_FIXTURE;
        return o;
    }

    kh::Engine& Engine() { return engine_; }
    void Frame() { engine_.Frame(kDt); }
    void Wait(double seconds) {
        // The small allowance stops rounding in the summed clock from costing an extra frame.
        double until = engine_.Now() + seconds - 1e-9;
        while (engine_.Now() < until) Frame();
    }

    // Runs Type.Handler in the next frame's input phase, as a tap would.
    void Call(const std::string& typeAndHandler) {
        auto dot = typeAndHandler.find('.');
        kh::Component* c = engine_.GetWorld().FindComponentByType(typeAndHandler.substr(0, dot));
        ASSERT_NE(c, nullptr) << typeAndHandler;
        const kh::HandlerInfo* h = c->Type().Handler(typeAndHandler.substr(dot + 1));
        ASSERT_NE(h, nullptr) << typeAndHandler;
        // The component is held by Ref, so that nothing is called if it is destroyed before the
        // input runs.
        kh::Ref<kh::Component> target(c);
        engine_.QueueInput([this, target, h] {
            if (auto* t = target.Get()) engine_.GetWorld().Guarded(*t, h->name, [&] { h->call(*t, 0); });
        });
        Frame();
    }

    std::vector<bool>& Flags() { return FlagManager::Instance().flags; }
    void SetFlags(std::initializer_list<int> on) {
        for (int i : on) Flags()[static_cast<std::size_t>(i)] = true;
    }
    // Sound-effect numbers played since the last call.
    std::vector<int> Sounds() { return AudioManager::Instance().TakePlayed(); }

    kh::Object& Obj(const std::string& path) {
        kh::Object* found = nullptr;
        engine_.GetWorld().ForEachObject([&](kh::Object& o) {
            // The search does not stop at a match, so of several objects with one path the last is
            // returned.
            if (o.Path() == path) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    float RoomX() { return Obj("Room/PanelRooms").LocalPosition().x; }
    float ItemsX() { return Obj("Room/PanelItems").LocalPosition().x; }
    bool Active(const std::string& path) { return Obj(path).ActiveSelf(); }
    std::vector<std::string> Log() { return engine_.Log().TakeNew(); }

private:
    kh::Engine engine_;
    bool loaded_ = false;
};

inline float ViewX(int view) {
    // Views count from 1 and lie 2500 apart: view 1 is at 0, view 3 at -5000.
    return -2500.0f * static_cast<float>(view - 1);
}
