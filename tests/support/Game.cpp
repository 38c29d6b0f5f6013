#include "tests/support/Game.h"

#include "desktop/DesktopServices.h"
#include "engine/HitTest.h"
#include "game/Game.h"
#include "game/audio/AudioManager.h"
#include "game/state/FlagManager.h"
#include "platform/Ui.h"

namespace test {

std::string Fixture(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return std::string(KEYHOLE_FIXTURES) + "/" + name;
}

namespace {

kh::EngineOptions OptionsFor(const std::string& fixture) {
    kh::EngineOptions o;
    o.contentDir = Fixture(fixture);
    return o;
}

}  // namespace

Game::Game(const std::string& fixture, const std::string& scene, float dt, GameSetup setup)
    : engine_(std::make_unique<kh::Engine>(OptionsFor(fixture), kh::DesktopServices(std::move(setup.prefs)))), dt_(dt), unreadLogFails_(setup.unreadLogFails) {
    scope_ = std::make_unique<kh::CurrentEngine>(*engine_);
    game::RegisterTypes(engine_->Types());
    if (setup.beforeLoad) setup.beforeLoad(*engine_);
    if (!scene.empty()) loaded_ = Load(scene);
}

Game::~Game() {
    // What a test did not read may be a handler that threw or a step that failed.
    const auto unread = engine_->Log().TakeNew();
    if (unread.empty() || !unreadLogFails_) return;
    std::string lines;
    for (const auto& line : unread) lines += "\n  " + line;
    ADD_FAILURE() << "the engine logged lines the test did not read:" << lines;
}

bool Game::Load(const std::string& scene) {
    const kh::Status status = engine_->LoadScene(scene);
    const bool loaded = static_cast<bool>(status);
    EXPECT_TRUE(loaded) << "scene " << scene << ": " << status.Message();
    if (!loaded) engine_->Log().TakeNew();  // told above
    return loaded;
}

void Game::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void Game::Wait(double seconds) {
    // A little short of the mark, so that a float frame time's rounding does not
    // cost an extra frame.
    const double until = engine_->Now() + seconds - 1e-6;
    while (engine_->Now() < until) Frame();
}

double Game::SecondsUntilScene(const std::string& scene, double limit) {
    const double start = engine_->Now();
    while (engine_->CurrentScene() != scene) {
        if (engine_->Now() - start > limit) return -1;
        Frame();
    }
    return engine_->Now() - start;
}

void Game::Tap(const std::string& name, TapAs as) {
    if (as == TapAs::Call) {
        const auto found = World().FindAllActive(name);
        if (found.size() != 1) throw std::runtime_error("not one active " + name);
        auto* button = found.front()->GetComponent<kh::Button>();
        if (!button) throw std::runtime_error(name + " has no button");
        kh::Ref<kh::Button> target(button);
        engine_->QueueInput([target] {
            if (target) kh::RunBindings(target->onClick);
        });
        Frame();
        return;
    }
    for (const kh::TapTarget& t : kh::TapTargets(*engine_)) {
        if (t.name != name && t.path != name) continue;
        const kh::Vec2 at = t.at;
        engine_->QueueInput([this, at] { engine_->GetPointer().Tap(at); });
        Frame();
        return;
    }
    throw std::runtime_error("nothing a finger can tap is called " + name);
}

void Game::Call(const std::string& typeAndHandler, double arg) {
    const auto dot = typeAndHandler.find('.');
    if (dot == std::string::npos) throw std::logic_error("not Type.Handler: " + typeAndHandler);
    kh::Component* c = World().FindComponentByType(typeAndHandler.substr(0, dot));
    if (!c) throw std::runtime_error("no live " + typeAndHandler.substr(0, dot));
    Call(*c, typeAndHandler.substr(dot + 1), arg);
}

void Game::Call(kh::Component& component, const std::string& handler, double arg) {
    const kh::HandlerInfo* h = component.Type().Handler(handler);
    if (!h) throw std::logic_error(component.Type().name + " has no handler " + handler);
    kh::Ref<kh::Component> target(&component);
    engine_->QueueInput([this, target, h, arg] {
        if (kh::Component* t = target.Get()) World().Guarded(*t, h->name, [&] { h->call(*t, arg); });
    });
    Frame();
}

void Game::Call(std::function<void()> action) {
    engine_->QueueInput(std::move(action));
    Frame();
}

kh::Object& Game::Obj(const std::string& pathOrName) {
    std::vector<kh::Object*> byPath, byName;
    World().ForEachObject([&](kh::Object& o) {
        if (o.Path() == pathOrName) byPath.push_back(&o);
        else if (o.Name() == pathOrName) byName.push_back(&o);
    });
    const auto& found = byPath.empty() ? byName : byPath;
    if (found.empty()) throw std::runtime_error("no object " + pathOrName);
    if (found.size() > 1) throw std::runtime_error("more than one object " + pathOrName);
    return *found.front();
}

std::vector<int> Game::Sounds() {
    auto* manager = kh::Scenes::FindComponent<AudioManager>();
    return manager ? manager->TakePlayed() : std::vector<int>{};
}

std::vector<bool>& Game::Flags() { return Find<FlagManager>().flags; }

void Game::SetFlags(std::initializer_list<int> on) {
    for (int i : on) Flags().at(static_cast<std::size_t>(i)) = true;
}

kh::Object& Game::Add(const std::string& name) { return World().AddRoot(std::make_unique<kh::Object>(name)); }

kh::Object& Game::AddChild(kh::Object& parent, const std::string& name) {
    return kh::World::AddChild(parent, std::make_unique<kh::Object>(name));
}

}  // namespace test
