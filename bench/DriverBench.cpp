// The driver's `prefs` query must cost time in proportion to the number of keys: a
// store of two million keys loads in about a second, so its listing must not take
// longer than that. Complexity is fitted over 10k..640k keys (expect "N", not "N^2").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "desktop/SqlitePrefStore.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"

namespace {

void PrefsQuery(benchmark::State& state) {
    const kh::Booted booted = kh::Boot({.contentDir = KEYHOLE_CONTENT_DIR}, kh::DesktopServices());
    kh::Engine& engine = *booted.engine;
    kh::CurrentEngine engineScope{engine};
    for (std::int64_t i = 0; i < state.range(0); ++i) engine.Prefs().SetInt("key" + std::to_string(i), i);
    if (!engine.Prefs().Flush()) state.SkipWithError("the store did not take the keys");
    std::ostringstream out, err;
    const auto driver = kh::BootDriver(engine, 1.0f / 60, out, err);
    for (auto _ : state) {
        out.str("");
        std::istringstream script("prefs\n");
        if (driver->Run(script) != 0) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PrefsQuery)->RangeMultiplier(4)->Range(10'000, 640'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
