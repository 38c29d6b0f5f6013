// The game killed with SIGKILL while it saves, again and again: every time, the
// store must hold one whole earlier save, and never lose one the game reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "tests/stress/ChildProcess.h"
#include "tests/stress/StoreFile.h"

namespace {

using stress::ChildProcess;
using Clock = ChildProcess::Clock;
using namespace std::chrono_literals;

constexpr int kSavesPerScript = 3000;  // more than any run gets through before its kill

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Save k sets every flag to state k, saves, and then asks for the time: the
// answer's frame number is k, and it is printed only once the save has returned.
void WriteScript(const std::string& path) {
    std::ofstream out(path);
    for (int k = 1; k <= kSavesPerScript; ++k) {
        const auto flags = stress::State(static_cast<std::uint64_t>(k));
        for (int i = 0; i < 256; ++i)
            out << "setflag " << i << ' ' << (flags[static_cast<std::size_t>(i)] ? 1 : 0) << '\n';
        out << "call Moves.Save\ntime\n";
    }
}

// The save number a report line names, or -1 for another line.
int ReportedSave(const std::string& line) {
    int frame = -1;
    const auto at = line.find("\"frame\":");
    if (at != std::string::npos) frame = std::atoi(line.c_str() + at + 8);
    return frame;
}

// Which state the rows are: 0 for no rows at all, k for a whole save of state k
// among `candidates`, -1 for anything else.
int Identify(const stress::Rows& rows, std::initializer_list<int> candidates) {
    if (rows.empty()) return 0;
    for (int k : candidates)
        if (k > 0 && rows == stress::RowsOf(stress::State(static_cast<std::uint64_t>(k)))) return k;
    return -1;
}

TEST(KillDuringSave, EveryKillLeavesOneWholeSaveAndKeepsTheLastReportedOne) {
    const long kills = EnvOr("KEYHOLE_KILLS", 200);
    const auto seed = static_cast<unsigned>(EnvOr("KEYHOLE_KILL_SEED", 20261223));
    std::mt19937 rng(seed);
    SCOPED_TRACE("KEYHOLE_KILL_SEED=" + std::to_string(seed));

    stress::TempDir dir;
    const std::string prefs = dir / "prefs.sqlite3", script = dir / "saves.khs", err = dir / "stderr.txt";
    WriteScript(script);
    const std::vector<std::string> argv = {KEYHOLE_BINARY, "--headless", "--scene",  "room1",
                                           "--prefs",      prefs,        "--script", script};

    int found = 0;  // the save the store held after the previous kill
    int beforeAnySave = 0, aheadOfReport = 0, killedRightAfterReport = 0, maxReported = 0;
    for (long run = 0; run < kills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ChildProcess child(argv, err);
        // A quarter of the kills come at a random moment from the start (the store
        // may be opening then), a quarter at a random moment once the saves are
        // under way, and half right after the child has reported a given save, the
        // case a player would notice most.
        const auto randomDelay = [&](int maxMicros) {
            return std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicros)(rng));
        };
        const auto never = [](const auto&) { return false; };
        if (run % 4 == 0) {
            child.ReadUntil(Clock::now() + randomDelay(60000), never);
        } else if (run % 4 == 2) {
            child.ReadUntil(Clock::now() + 10s, [](const auto& lines) { return !lines.empty(); });
            child.ReadUntil(Clock::now() + randomDelay(20000), never);
        } else {
            const std::size_t target = std::uniform_int_distribution<std::size_t>(1, 15)(rng);
            child.ReadUntil(Clock::now() + 10s, [&](const auto& lines) { return lines.size() >= target; });
            ++killedRightAfterReport;
        }
        child.Kill();
        ASSERT_TRUE(child.Killed()) << "the child ended before its kill; make the script longer";

        int reported = 0;
        for (const auto& line : child.Lines()) {
            const int k = ReportedSave(line);
            ASSERT_EQ(k, reported + 1) << "unexpected output: " << line;
            reported = k;
        }
        maxReported = std::max(maxReported, reported);

        // A kill before the game created its store leaves no file, which is no save.
        stress::StoreContents store{true, "ok", {}};
        if (std::filesystem::exists(prefs)) store = stress::ReadStore(prefs);
        ASSERT_TRUE(store.opened);
        ASSERT_EQ(store.integrity, "ok");
        // Reported save n is kept; n + 1 may have reached the disk before its report.
        const int now =
            reported > 0 ? Identify(store.rows, {reported, reported + 1}) : Identify(store.rows, {found, 1});
        ASSERT_NE(now, -1) << "the store holds no whole save it may hold (" << store.rows.size() << " rows, "
                           << reported << " saves reported)";
        ASSERT_TRUE(now != 0 || found == 0) << "a save that was on disk is gone";
        if (reported > 0 && now == reported + 1) ++aheadOfReport;
        if (reported == 0) ++beforeAnySave;
        found = now;
    }
    std::printf(
        "kills %ld (seed %u): %d right after a report, %d before any report, %d with a save on disk before its "
        "report, up to %d saves per run\n",
        kills, seed, killedRightAfterReport, beforeAnySave, aheadOfReport, maxReported);
}

}  // namespace
