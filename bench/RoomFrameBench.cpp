// One frame of the room: the icon, alternate-icon and image watchers reading their
// flags through the store's lookup, plus the rest of the engine's frame; and one
// frame of the shipped room. The counter `allocs/frame` must read 0.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Boot.h"
#include "bench/CountingAllocator.h"
#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "game/state/FlagManager.h"

using namespace game;

namespace {

void RoomFrame(benchmark::State& state) {
    const kh::Booted booted = kh::Boot({.contentDir = KEYHOLE_ROOM_FIXTURE, .scene = "room"}, kh::DesktopServices());
    if (!booted.scene) {
        state.SkipWithError(booted.scene.Message().c_str());
        return;
    }
    kh::Engine& engine = *booted.engine;
    kh::CurrentEngine engineScope{engine};
    // Halfway through a game: some items held, some used, some images gone.
    if (state.range(0))
        for (int f : {1, 2, 3, 4, 6, 10, 80, 81, 21, 24, 105, 107, 110, 118, 120})
            FlagManager::Instance().flags[f] = true;
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);

    const long long before = counting::allocations.load();
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(counting::allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(RoomFrame)->Arg(0)->Arg(1)->ArgName("midgame");

// The shipped room as the driver runs it: every view, page and window of the game
// loaded, most of them widgets with no step of their own.
void ShippedRoomFrame(benchmark::State& state) {
    const kh::Booted booted = kh::Boot({.contentDir = KEYHOLE_CONTENT_DIR, .scene = "room1"}, kh::DesktopServices());
    if (!booted.scene) {
        state.SkipWithError(booted.scene.Message().c_str());
        return;
    }
    kh::Engine& engine = *booted.engine;
    kh::CurrentEngine engineScope{engine};
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    std::size_t components = 0;
    engine.GetWorld().ForEachObject([&](kh::Object& o) { components += o.Components().size(); });

    const long long before = counting::allocations.load();
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(counting::allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["components"] = static_cast<double>(components);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ShippedRoomFrame);

}  // namespace

BENCHMARK_MAIN();
