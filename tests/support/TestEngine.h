#pragma once
// A small engine for one test: its own registry, log and in-memory store, the game's
// types registered, and helpers to build objects and drive frames.
#include <memory>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "game/Game.h"
#include "platform/Ui.h"

namespace test {

constexpr float kDt = 1.0f / 60.0f;

inline std::string Fixtures(const std::string& sub) { return std::string(KEYHOLE_FIXTURES) + "/" + sub; }

class TestEngine {
public:
    explicit TestEngine(std::string contentDir = Fixtures("engine"), std::string prefs = ":memory:")
        : engine_(Options(std::move(contentDir), std::move(prefs))) {
        game::RegisterTypes(engine_.Types());
    }

    kh::Engine& operator*() { return engine_; }
    kh::Engine* operator->() { return &engine_; }
    kh::World& World() { return engine_.GetWorld(); }

    // A new top-level object of the current scene.
    kh::Object& Add(const std::string& name) { return World().AddRoot(std::make_unique<kh::Object>(name)); }
    kh::Object& AddChild(kh::Object& parent, const std::string& name) {
        return kh::World::AddChild(parent, std::make_unique<kh::Object>(name));
    }
    template <class T>
    T& AddComponent(kh::Object& o) {
        const kh::TypeInfo* type = engine_.Types().Find(typeid(T));
        if (!type) throw std::logic_error("type not registered");
        return static_cast<T&>(kh::World::AddComponent(o, *type));
    }
    // Runs the early set-ups of what was added, as a scene load does.
    void Awake() { World().RunAwake(); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine_.Frame(kDt);
    }
    // Runs a handler by name in the next frame's input phase, as a tap would.
    void Call(kh::Component& c, const std::string& handler, double arg = 0) {
        const kh::HandlerInfo* h = c.Type().Handler(handler);
        if (!h) throw std::logic_error("no handler " + handler);
        kh::Ref<kh::Component> target(&c);
        engine_.QueueInput([this, target, h, arg] {
            if (kh::Component* t = target.Get()) World().Guarded(*t, h->name, [&] { h->call(*t, arg); });
        });
        Frames(1);
    }
    std::vector<std::string> Log() { return engine_.Log().TakeNew(); }

private:
    static kh::EngineOptions Options(std::string content, std::string prefs) {
        kh::EngineOptions o;
        o.contentDir = std::move(content);
        o.prefsPath = std::move(prefs);
        return o;
    }
    kh::Engine engine_;
};

}  // namespace test
