/*
 * Makes an engine on the given services and takes it through host settings, type registration, the
 * caller's hook and the scene load, in that order.
 */
#include "app/Boot.h"

#include "desktop/DesktopServices.h"
#include "game/Game.h"

using namespace game;

namespace kh {

Booted Boot(const BootOptions& options, const Services& services) {
    EngineOptions e;
    e.contentDir = options.contentDir;
    e.echoLog = options.echoLog;
    e.screenWidth = options.screenWidth;
    e.screenHeight = options.screenHeight;
    // The engine registers its own types as it is made.
    Booted booted{std::make_unique<Engine>(std::move(e), services), {}};
    Engine& engine = *booted.engine;
    // Keeps this engine current until Boot returns, for whatever the steps below reach through
    // Engine::Current().
    CurrentEngine scope(engine);
    if (options.platform) engine.Host().SetPlatform(*options.platform);
    if (options.language) engine.Host().SetLanguageCode(*options.language);
    game::RegisterTypes(engine.Types());
    if (options.beforeLoad) options.beforeLoad(engine);
    // A failed load still returns the engine, so callers must look at the status before they run
    // it.
    if (!options.scene.empty()) booted.scene = engine.LoadScene(options.scene);
    return booted;
}

Services SqliteServices(std::string prefsPath, bool simulatedAds) {
    return DesktopServices(std::move(prefsPath), simulatedAds ? DesktopAds::Simulated : DesktopAds::None);
}

std::unique_ptr<Driver> BootDriver(Engine& engine, float dt, std::ostream& out, std::ostream& err) {
    auto driver = std::make_unique<Driver>(engine, dt, out, err);
    game::RegisterScriptExtensions(*driver);
    return driver;
}

}  // namespace kh
