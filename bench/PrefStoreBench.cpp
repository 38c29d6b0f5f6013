// A save of many keys must cost about what a save of one costs: one transaction and
// one fsync, not one per key. Compare SaveKeys/256 with SaveKeys/1 (real time: the
// fsync is spent waiting, not on the CPU).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ErrorLogBuffer.h"
#include "engine/SqlitePrefStore.h"

namespace {

void SaveKeys(benchmark::State& state) {
    char tmpl[] = "/tmp/kh-prefs-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = tmpl;
    kh::ErrorLogBuffer log;
    {
        kh::SqlitePrefStore store(dir + "/prefs.db", log);
        if (!store.Open()) {
            state.SkipWithError("cannot open the store");
            return;
        }
        std::vector<std::string> keys;
        for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back("room.object." + std::to_string(i));

        std::int64_t round = 0;
        for (auto _ : state) {
            ++round;  // a new value each time, so every key is really written
            for (const auto& key : keys) store.SetInt(key, round);
            if (!store.Flush()) {
                state.SkipWithError("save failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(SaveKeys)->Arg(1)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
