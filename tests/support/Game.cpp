/*
 * Boots an engine on a content folder, makes it the current one and drives it through one
 * automation object. The input methods hand their action to the automation first and then run a
 * single frame, so a test can check the effect as soon as the call returns. Lookups search the
 * live world anew on each call, which keeps them right after a scene change. Log lines gather in
 * the engine until a test takes them, and the destructor judges what is left.
 */
#include "tests/support/Game.h"

#include <limits>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "game/Game.h"
#include "game/audio/AudioManager.h"
#include "game/state/FlagManager.h"
#include "platform/Ui.h"

using namespace game;

namespace test {

std::string Fixture(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return std::string(KEYHOLE_FIXTURES) + "/" + name;
}

Game::Game(const std::string& fixture, const std::string& scene, float dt, GameSetup setup)
    : dt_(dt), unreadLogFails_(setup.unreadLogFails) {
    kh::Booted booted = kh::Boot({.contentDir = Fixture(fixture), .beforeLoad = std::move(setup.beforeLoad), .scene = scene},
                                 kh::DesktopServices(std::move(setup.prefs)));
    engine_ = std::move(booted.engine);
    // Must follow the engine, which it refers to; members are destroyed in reverse order of
    // declaration, so this scope also ends before the engine does.
    scope_ = std::make_unique<kh::CurrentEngine>(*engine_);
    automation_ = std::make_unique<kh::Automation>(*engine_, dt_);
    // With no scene asked for, loaded_ stays false although nothing failed.
    if (!scene.empty()) loaded_ = CheckLoad(booted.scene, scene);
}

Game::~Game() {
    // What a test did not read may be a handler that threw or a step that failed.
    const auto unread = engine_->Log().TakeNew();
    if (unread.empty() || !unreadLogFails_) return;
    std::string lines;
    for (const auto& line : unread) lines += "\n  " + line;
    ADD_FAILURE() << "the engine logged lines the test did not read:" << lines;
}

bool Game::Load(const std::string& scene) { return CheckLoad(engine_->LoadScene(scene), scene); }

bool Game::CheckLoad(const kh::Status& status, const std::string& scene) {
    const bool loaded = static_cast<bool>(status);
    EXPECT_TRUE(loaded) << "scene " << scene << ": " << status.Message();
    // Takes all unread lines, also those from before this load, so that the destructor does not
    // fail the test a second time.
    if (!loaded) engine_->Log().TakeNew();  // told above
    return loaded;
}

void Game::Frames(int n) { automation_->Frames(n); }

void Game::Wait(double seconds) { automation_->Wait(seconds, std::numeric_limits<long long>::max()); }

double Game::SecondsUntilScene(const std::string& scene, double limit) {
    const double start = engine_->Now();
    // The scene is checked before the first frame, so one that is already current gives 0. The
    // limit itself still passes: with 0.5 s frames and a limit of 1, the frame at 1.0 runs and -1
    // comes back at 1.5.
    while (engine_->CurrentScene() != scene) {
        if (engine_->Now() - start > limit) return -1;
        Frame();
    }
    return engine_->Now() - start;
}

void Game::Tap(const std::string& name, TapAs as) {
    if (as == TapAs::Call)
        automation_->Click(automation_->ActiveButton(name));
    else
        automation_->Tap(automation_->FingerTarget(name));
    Frame();
}

void Game::Call(const std::string& typeAndHandler, double arg) {
    // Splits at the first dot: "Box.Open" gives type "Box" and handler "Open".
    const auto dot = typeAndHandler.find('.');
    if (dot == std::string::npos) throw std::logic_error("not Type.Handler: " + typeAndHandler);
    Call(automation_->LiveComponent(typeAndHandler.substr(0, dot)), typeAndHandler.substr(dot + 1), arg);
}

void Game::Call(kh::Component& component, const std::string& handler, double arg) {
    const kh::HandlerInfo* h = component.Type().Handler(handler);
    if (!h) throw std::logic_error(component.Type().name + " has no handler " + handler);
    automation_->Call(component, *h, arg);
    Frame();
}

void Game::Call(std::function<void()> action) {
    automation_->Queue(std::move(action));
    Frame();
}

kh::Object& Game::Obj(const std::string& pathOrName) {
    std::vector<kh::Object*> byPath, byName;
    World().ForEachObject([&](kh::Object& o) {
        if (o.Path() == pathOrName) byPath.push_back(&o);
        else if (o.Name() == pathOrName) byName.push_back(&o);
    });
    // A path match wins over objects that only share the name, so namesakes elsewhere do not make
    // the lookup ambiguous.
    const auto& found = byPath.empty() ? byName : byPath;
    if (found.empty()) throw std::runtime_error("no object " + pathOrName);
    if (found.size() > 1) throw std::runtime_error("more than one object " + pathOrName);
    return *found.front();
}

std::vector<int> Game::Sounds() {
    auto* manager = kh::Scenes::FindComponent<AudioManager>();
    // A scene without an audio manager gives an empty list, the same as one that played nothing.
    return manager ? manager->TakePlayed() : std::vector<int>{};
}

std::vector<bool>& Game::Flags() { return Find<FlagManager>().flags; }

void Game::SetFlags(std::initializer_list<int> on) {
    // Only switches flags on; an index past the end throws, with the earlier ones already set.
    for (int i : on) Flags().at(static_cast<std::size_t>(i)) = true;
}

kh::Object& Game::Add(const std::string& name) { return World().AddRoot(std::make_unique<kh::Object>(name)); }

kh::Object& Game::AddChild(kh::Object& parent, const std::string& name) {
    return kh::World::AddChild(parent, std::make_unique<kh::Object>(name));
}

}  // namespace test
