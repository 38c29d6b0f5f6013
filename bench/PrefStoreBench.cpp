// A save of many keys must cost about what a save of one costs: one transaction and
// one fsync, not one per key. Compare SaveKeys/256 with SaveKeys/1 (real time: the
// fsync is spent waiting, not on the CPU). SaveKeysOneByOne/256 is what the same
// keys cost as 256 separate saves, for scale.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ErrorLogBuffer.h"
#include "desktop/SqlitePrefStore.h"

namespace {

// Runs `save(store, keys, round)` once per iteration on a fresh store file in /tmp.
template <typename Save>
void RunSaves(benchmark::State& state, Save save) {
    char tmpl[] = "/tmp/kh-prefs-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = tmpl;
    kh::ErrorLogBuffer log;
    {
        kh::SqlitePrefStore store(dir + "/prefs.db", log);
        std::vector<std::string> keys;
        for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back("room.object." + std::to_string(i));
        if (!store.Open()) state.SkipWithError("cannot open the store");

        std::int64_t round = 0;
        for (auto _ : state) {
            // A new value each round, so every key is really written.
            if (!save(store, keys, ++round)) {
                state.SkipWithError("save failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    std::filesystem::remove_all(dir);
}

void SaveKeys(benchmark::State& state) {
    RunSaves(state, [](kh::SqlitePrefStore& store, const std::vector<std::string>& keys, std::int64_t round) {
        for (const auto& key : keys) store.SetInt(key, round);
        return store.Flush();
    });
}
BENCHMARK(SaveKeys)->Arg(1)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What a save in play looks like: all 256 flags are written, a few of them changed
// since the last save; unchanged values cost nothing.
void SaveKeysFewChanged(benchmark::State& state) {
    RunSaves(state, [](kh::SqlitePrefStore& store, const std::vector<std::string>& keys, std::int64_t round) {
        for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], i < 4 ? round : 0);
        return store.Flush();
    });
}
BENCHMARK(SaveKeysFewChanged)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

void SaveKeysOneByOne(benchmark::State& state) {
    RunSaves(state, [](kh::SqlitePrefStore& store, const std::vector<std::string>& keys, std::int64_t round) {
        bool ok = true;
        for (const auto& key : keys) {
            store.SetInt(key, round);
            ok = store.Flush() && ok;
        }
        return ok;
    });
}
BENCHMARK(SaveKeysOneByOne)->Arg(256)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
