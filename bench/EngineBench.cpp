// The singleton lookup once found, and the cost of one frame per component step.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "game/state/FlagManager.h"

using namespace game;

namespace {

kh::BootOptions Room(std::function<void(kh::Engine&)> beforeLoad = {}) {
    return {.contentDir = KEYHOLE_CONTENT_DIR, .beforeLoad = std::move(beforeLoad), .scene = "room1"};
}

// A component with a per-frame step that reads one flag through the lookup, as the
// game's watchers do.
class Watcher : public kh::Component {
public:
    // Storing the flag in a member gives the lookup in Update a result to keep.
    bool seen = false;

protected:
    void Update() override { seen = FlagManager::Instance().flags[7]; }
};

// Boots once outside the timed loop, so only the lookup is measured. The engine scope has to be
// open before the loop, since Instance() takes no engine.
void SingletonLookup(benchmark::State& state) {
    const kh::Booted booted = kh::Boot(Room(), kh::DesktopServices());
    if (!booted.scene) return state.SkipWithError(booted.scene.Message().c_str());
    kh::CurrentEngine engineScope{*booted.engine};
    for (auto _ : state) benchmark::DoNotOptimize(&FlagManager::Instance());
}
BENCHMARK(SingletonLookup);

void FrameOfWatchers(benchmark::State& state) {
    // The type is registered through the hook, before the lookup by name below, whose result is
    // dereferenced unchecked.
    const kh::Booted booted = kh::Boot(Room([](kh::Engine& e) { e.Types().Type<Watcher>("Watcher"); }), kh::DesktopServices());
    if (!booted.scene) return state.SkipWithError(booted.scene.Message().c_str());
    kh::Engine& engine = *booted.engine;
    kh::CurrentEngine engineScope{engine};
    const auto& type = *engine.Types().Find("Watcher");
    const auto count = state.range(0);
    for (long i = 0; i < count; ++i) {
        auto& o = engine.GetWorld().AddRoot(std::make_unique<kh::Object>("w" + std::to_string(i)));
        kh::World::AddComponent(o, type);
    }
    // One untimed frame first, so that work done only on the new components' first frame stays out
    // of the figure.
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    // Inverting the rate gives time per watcher per frame: 300 watchers in a 30 µs frame come to
    // 100 ns. The room's own share of the frame is spread over them too.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOfWatchers)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
