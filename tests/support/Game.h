#pragma once
// One game for a test: an engine on a fixture content folder (or the shipped
// content), the game's types registered, a scene loaded, and the ways a test
// drives it: taps as a finger, calls as a binding, waits in frames of one
// frame time. Every line the engine logs must be read with Log(): a line left
// unread when the game ends fails the test, so no component fault goes unseen.
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/driver/Automation.h"
#include "platform/Runtime.h"
#include "tests/support/FrameTime.h"

namespace test {

// A fixture content folder: tests/fixtures/NAME, or NAME itself when it is absolute.
std::string Fixture(const std::string& name);

struct GameSetup {
    std::string prefs = ":memory:";
    // Runs on the engine before the first scene loads (a language, a store).
    std::function<void(kh::Engine&)> beforeLoad;
    // Whether a logged line the test did not read fails it.
    bool unreadLogFails = true;
};
inline GameSetup WithPrefs(std::string path) {
    GameSetup s;
    s.prefs = std::move(path);
    return s;
}
// For tests that cause store faults on purpose and check what the store kept, not
// the lines the faults logged.
inline GameSetup WithPrefsLogUnread(std::string path) {
    GameSetup s = WithPrefs(std::move(path));
    s.unreadLogFails = false;
    return s;
}
inline GameSetup BeforeLoad(std::function<void(kh::Engine&)> fn) {
    GameSetup s;
    s.beforeLoad = std::move(fn);
    return s;
}

// Its engine is current from construction to destruction, so that what a test does
// between frames reaches it; games made one inside another's life nest.
class Game {
public:
    // A game on fixture content `fixture` with `scene` loaded; with no scene, only
    // the engine (Load or Add build the scene).
    explicit Game(const std::string& fixture = "engine", const std::string& scene = {}, float dt = kFrameTime,
                  GameSetup setup = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    kh::Engine& Engine() { return *engine_; }
    kh::Engine& operator*() { return *engine_; }
    kh::Engine* operator->() { return engine_.get(); }
    kh::World& World() { return engine_->GetWorld(); }
    float Dt() const { return dt_; }
    // Whether the scene asked for at construction loaded.
    bool Loaded() const { return loaded_; }

    // Loads a scene now, failing the test if the file is refused.
    bool Load(const std::string& scene);

    // Time: frames of the frame time; Wait runs until `seconds` have passed.
    void Frame() { automation_->Frame(); }
    void Frames(int n);
    void Wait(double seconds);
    // Seconds from now until `scene` has been loaded; negative if not within `limit`.
    double SecondsUntilScene(const std::string& scene, double limit = 10);

    // Input, each in the next frame's input phase, and that frame run.
    // A tap on NAME: as a finger on the centre of what the driver's `buttons` lists
    // under that name or path, or as a call of the bindings of the one active button
    // of that name, covered or not, as the driver's `tap NAME` does.
    enum class TapAs { Finger, Call };
    void Tap(const std::string& name, TapAs as = TapAs::Finger);
    // Each throws kh::AutomationError, worded as the driver words it, when the name
    // finds nothing or not the one thing asked for.
    // A binding's call: "Type.Handler" on the first live component of that type.
    void Call(const std::string& typeAndHandler, double arg = 0);
    void Call(kh::Component& component, const std::string& handler, double arg = 0);
    // Any action, as a tap's binding would run it; what it throws is the engine's to log.
    void Call(std::function<void()> action);

    // The live object at a path ("Room/PanelItems"), or else of that name; throws if
    // there is none or more than one.
    kh::Object& Obj(const std::string& pathOrName);
    bool Active(const std::string& pathOrName) { return Obj(pathOrName).ActiveSelf(); }
    template <class T>
    T& Find() {
        T* t = kh::Scenes::FindComponent<T>();
        if (!t) throw std::runtime_error("no live component of the asked type");
        return *t;
    }

    // Sound-effect numbers the scene's audio manager played since the last call.
    std::vector<int> Sounds();
    // The progress flags of the live flag manager.
    std::vector<bool>& Flags();
    void SetFlags(std::initializer_list<int> on);
    // Lines the engine logged since the last call.
    std::vector<std::string> Log() { return engine_->Log().TakeNew(); }

    // Building a scene by hand: a new top-level object, a child, a component.
    kh::Object& Add(const std::string& name);
    kh::Object& AddChild(kh::Object& parent, const std::string& name);
    template <class T>
    T& AddComponent(kh::Object& o) {
        const kh::TypeInfo* type = engine_->Types().Find(typeid(T));
        if (!type) throw std::logic_error("type not registered");
        return static_cast<T&>(kh::World::AddComponent(o, *type));
    }
    // Runs the early set-ups of what was added, as a scene load does.
    void Awake() { World().RunAwake(); }

private:
    // Fails the test when `status` says the scene was refused.
    bool CheckLoad(const kh::Status& status, const std::string& scene);

    std::unique_ptr<kh::Engine> engine_;
    std::unique_ptr<kh::Automation> automation_;
    // The game is current for what the test does with it between frames.
    std::unique_ptr<kh::CurrentEngine> scope_;
    float dt_;
    bool unreadLogFails_;
    bool loaded_ = false;
};

}  // namespace test
