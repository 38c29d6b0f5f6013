// Several instances of the game saving into one store at the same time: SQLite lets
// one write at a time, and a save that finds another one writing waits its turn
// instead of failing with "database is locked"; what is on disk at the end is the
// last save of one of them, whole.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/stress/ChildProcess.h"
#include "tests/stress/StoreFile.h"

namespace {

using namespace std::chrono_literals;

// The pause between saves is spent in frames. Under the address sanitizer a frame
// takes about ten times as long, so a tenth of them spreads the saves over about
// the same time (the full count took 200 s of a 300 s limit there).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPauseFrames = 10000;
#else
constexpr int kPauseFrames = 100000;
#endif

TEST(ConcurrentSaves, NoSaveFailsBecauseAnotherInstanceIsWriting) {
    constexpr int kInstances = 3, kSaves = 150;
    stress::TempDir dir;
    const std::string prefs = dir / "prefs.sqlite3";

    // Each instance saves its own states, every one different from the last, and
    // asks for the log after each save. The instances run side by side, so each one
    // saves over the others' saves with a cache of the store that is out of date.
    std::vector<std::unique_ptr<stress::ChildProcess>> children;
    for (int i = 0; i < kInstances; ++i) {
        const std::string script = dir / ("saves" + std::to_string(i) + ".khs");
        std::ofstream out(script);
        for (int k = 1; k <= kSaves; ++k) {
            const auto flags = stress::State(static_cast<std::uint64_t>(i * 100000 + k));
            for (int f = 0; f < 256; ++f)
                out << "setflag " << f << ' ' << (flags[static_cast<std::size_t>(f)] ? 1 : 0) << '\n';
            // A pause between saves lets the others' saves fall between this one's.
            out << "call Moves.Save\nlog\nframes " << kPauseFrames << '\n';
        }
        out.close();
        children.push_back(std::make_unique<stress::ChildProcess>(
            std::vector<std::string>{KEYHOLE_BINARY, "--headless", "--scene", "room1", "--prefs", prefs, "--script",
                                     script},
            dir / ("stderr" + std::to_string(i) + ".txt")));
    }

    int saves = 0, failed = 0;
    std::string firstFailure;
    for (auto& child : children) {
        EXPECT_EQ(child->WaitForExit(), 0);
        for (const auto& line : child->Lines()) {
            ++saves;
            if (line == R"({"log":[]})") continue;
            ++failed;
            if (firstFailure.empty()) firstFailure = line;
        }
    }
    EXPECT_EQ(saves, kInstances * kSaves);
    EXPECT_EQ(failed, 0) << "first: " << firstFailure;
    const auto store = stress::ReadStore(prefs);
    EXPECT_EQ(store.integrity, "ok");
    EXPECT_EQ(store.rows.size(), 256u);
    // Whichever instance saved last, the file holds its last save whole: every flag of
    // it, none of another's, even those it had already saved once before.
    int lastSaver = -1;
    for (int i = 0; i < kInstances; ++i) {
        const auto last = stress::RowsOf(stress::State(static_cast<std::uint64_t>(i * 100000 + kSaves)));
        if (store.rows == last) lastSaver = i;
    }
    EXPECT_NE(lastSaver, -1) << "the file holds a mix of saves, not the last one reported done";
    std::printf("concurrent saves: %d instances, %d saves, %d failed\n", kInstances, saves, failed);
}

}  // namespace
