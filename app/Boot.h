#pragma once
// The one start of a game: an engine made on its services, the engine's and the
// game's types registered, the first scene loaded. The app, the test harness, the
// explorer and the benchmarks all start the game here, so what a start does is
// written once.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/driver/Driver.h"
#include "platform/Result.h"

namespace kh {

struct BootOptions {
    std::string contentDir{};
    bool echoLog = false;
    int screenWidth = 540, screenHeight = 960;
    // Unset: the engine's own defaults (the phone, the system's language).
    std::optional<Platform> platform{};
    std::optional<std::string> language{};
    // Runs on the engine after the types are registered and before the scene loads.
    std::function<void(Engine&)> beforeLoad{};
    // The scene to load; none when empty (the caller loads it its own way).
    std::string scene{};
};

struct Booted {
    std::unique_ptr<Engine> engine;
    // Whether the scene asked for loaded (ok when none was asked for); a refused
    // file is in the log too.
    Status scene;
};

// The engine runs on `services`: the desktop's are kh::DesktopServices (desktop/),
// a port supplies its own. The engine is current only while Boot works on it; the
// caller holds a kh::CurrentEngine for what it does with it between frames.
Booted Boot(const BootOptions& options, const Services& services);

// The saves in SQLite at `prefsPath` and the simulated ad network (or, with
// `simulatedAds` false, none: every request fails): what the desktop runs on, and
// what a port with SQLite of its own (the browser) builds on without naming desktop/.
Services SqliteServices(std::string prefsPath, bool simulatedAds = true);

// A driver on `engine` that knows the game's commands and queries too.
std::unique_ptr<Driver> BootDriver(Engine& engine, float dt, std::ostream& out, std::ostream& err);

}  // namespace kh
