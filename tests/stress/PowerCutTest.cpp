// The power cut at every write and at every sync of a save, as SQLite's own crash
// tests cut it: what was not synced is lost, or lands only in part. Whatever the disk
// kept, the next start reads one whole save (the one being made, or the one before,
// never a mix) without moving the store aside, and the game starts from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/scenes/MovesTitle.h"
#include "game/state/FlagManager.h"
#include "platform/PrefStore.h"
#include "tests/stress/FaultyVfs.h"
#include "tests/stress/StoreFile.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using stress::FaultyVfs;
using Landing = FaultyVfs::Landing;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store's database and -wal as bytes, taken while the game has it open (after a
// save, both are as SQLite left them), to start each case from the same point.
using Snapshot = std::map<std::string, std::string>;  // suffix -> bytes

Snapshot Take(const std::string& path) {
    Snapshot files;
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(path + suffix)) files[suffix] = ReadBytes(path + suffix);
    return files;
}

void Put(const Snapshot& files, const std::string& path) {
    for (const auto& [suffix, bytes] : files) {
        std::ofstream out(path + suffix, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!files.empty()) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

void SetState(int k) {
    const auto state = stress::State(static_cast<std::uint64_t>(k));
    FlagManager::Instance().flags.assign(state.begin(), state.end());
}

// Where a case starts: the files on disk, the last save they hold (0: none) and the
// save made under the cut.
struct Start {
    std::string name;
    Snapshot files;  // empty: no store yet, and opening it is part of the save
    int before;
    int next;
};

class PowerCut : public ::testing::Test {
protected:
    static constexpr int kAfter = FaultyVfs::kNever - 1;

    // The save of `next` with the power cut at its `nth` write or sync (kNever: no
    // cut; kAfter: right after the save returned). Returns whether the save reported
    // success; the game then ends, and nothing of its ending reaches the disk once
    // the power is out.
    static bool Save(const Start& s, const std::string& path, int nth, Landing landing, int* positions = nullptr) {
        Put(s.files, path);
        const bool newStore = s.files.empty();
        if (newStore) FaultyVfs::ArmPowerCut(nth, landing);
        bool saved = false;
        {
            test::TestEngine engine(test::Fixtures("engine"), path);
            EXPECT_TRUE(engine->LoadScene("stores"));
            if (!newStore) FaultyVfs::ArmPowerCut(nth, landing);
            SetState(s.next);
            saved = FlagManager::Instance().SaveFlags();
            if (positions) *positions = FaultyVfs::PowerOps();
            if (nth == kAfter) FaultyVfs::CutPower();
        }
        FaultyVfs::PowerOn();
        return saved;
    }

    // The starting points: a new store, a save over an earlier one, the save whose
    // commit fills the -wal and checkpoints it into the database, and the first
    // save after that, which starts the -wal over.
    static std::vector<Start> Starts() {
        std::vector<Start> starts;
        starts.push_back({"the first save of a new store", {}, 0, 1});

        stress::TempDir dir;
        const std::string path = dir / "prefs.db";
        test::TestEngine engine(test::Fixtures("engine"), path);
        EXPECT_TRUE(engine->LoadScene("stores"));
        FlagManager& fm = FlagManager::Instance();
        SetState(1);
        EXPECT_TRUE(fm.SaveFlags());
        starts.push_back({"a save over an earlier one", Take(path), 1, 2});
        // The checkpoint writes the database; until then only the -wal grows, by a
        // frame or two a save, to SQLite's 1000 pages. Copying it is the costly part,
        // so only the last saves before that point are copied.
        for (int k = 2; k < 2000; ++k) {
            const std::string db = ReadBytes(path);
            const bool nearFull = fs::file_size(path + "-wal") > 950 * (4096 + 24);
            const Snapshot before = nearFull ? Take(path) : Snapshot{};
            SetState(k);
            EXPECT_TRUE(fm.SaveFlags());
            if (ReadBytes(path) != db) {
                EXPECT_FALSE(before.empty()) << "checkpointed early, at save " << k;
                starts.push_back({"the save that checkpoints (save " + std::to_string(k) + ")", before, k - 1, k});
                starts.push_back({"the first save after the checkpoint", Take(path), k, k + 1});
                break;
            }
        }
        EXPECT_EQ(starts.size(), 4u) << "no save checkpointed";
        return starts;
    }

    FaultyVfs vfs_;
};

// The next start after the cut, as the player makes it: the title, then continue.
// Returns the save the store holds (0 for none, -1 for anything else).
int NextStart(const std::string& path, const Start& s, bool intoTheRoom) {
    test::TestEngine engine(KEYHOLE_CONTENT_DIR, path);
    EXPECT_TRUE(engine->LoadScene("title"));
    engine.Frames(2);
    const auto lines = engine.Log();
    EXPECT_TRUE(lines.empty()) << lines.front();

    stress::Rows rows;
    for (const auto& [key, value] : kh::Prefs().All()) rows[key] = value;
    int held = -1;
    if (rows.empty()) held = 0;
    for (int k : {s.before, s.next})
        if (k > 0 && rows == stress::RowsOf(stress::State(static_cast<std::uint64_t>(k)))) held = k;
    if (held < 0) return held;

    MovesTitle* title = kh::Scenes::FindComponent<MovesTitle>();
    EXPECT_NE(title, nullptr);
    if (!title) return -1;
    engine.Call(*title, "LoadScene");
    auto expected = held > 0 ? stress::State(static_cast<std::uint64_t>(held)) : std::array<bool, 256>{};
    std::vector<bool> flags = FlagManager::Instance().flags;
    flags[0] = expected[0];  // the title rewrites it from the network every frame
    EXPECT_EQ(flags, std::vector<bool>(expected.begin(), expected.end()));
    if (intoTheRoom) {
        engine.Frames(150);  // the fade into the room
        EXPECT_EQ(engine->CurrentScene(), "room1");
        // Random progress states are not all states play reaches, so the room may
        // say so; but nothing of the store may.
        for (const auto& line : engine.Log()) EXPECT_EQ(line.find("prefs:"), std::string::npos) << line;
    }
    return held;
}

TEST_F(PowerCut, EveryWriteAndSyncOfASaveLeavesOneWholeSave) {
    int positions = 0, cases = 0, kept = 0, lost = 0, reportedAndCut = 0;
    for (const Start& s : Starts()) {
        SCOPED_TRACE(s.name);
        int ops = 0;
        {
            stress::TempDir dir;
            EXPECT_TRUE(Save(s, dir / "prefs.db", FaultyVfs::kNever, Landing::Nothing, &ops));
        }
        ASSERT_GT(ops, 0);
        std::printf("power cuts: %s: %d write and sync positions\n", s.name.c_str(), ops);
        positions += ops;
        std::set<Snapshot> outcomes;  // the room is started once for each different one
        // Every position in the save, then the moment right after it returned.
        for (int nth = 1; nth <= ops + 1; ++nth) {
            for (Landing landing : {Landing::Nothing, Landing::TornEnd}) {
                SCOPED_TRACE("cut at write or sync " + std::to_string(nth) + " of " + std::to_string(ops) +
                             (landing == Landing::Nothing ? ", nothing unsynced landed" : ", the last write torn"));
                stress::TempDir dir;
                const std::string path = dir / "prefs.db";
                const bool saved = Save(s, path, nth <= ops ? nth : kAfter, landing);
                if (nth > ops) {
                    EXPECT_TRUE(saved);
                }
                const bool fresh = outcomes.insert(Take(path)).second;
                const int held = NextStart(path, s, fresh);
                ++cases;
                ASSERT_NE(held, -1) << "the store holds no whole save it may hold";
                // A save that said it was done is on the disk, power cut or not.
                if (saved) {
                    EXPECT_EQ(held, s.next);
                    ++reportedAndCut;
                }
                if (s.before > 0) {
                    EXPECT_NE(held, 0) << "the earlier save is gone";
                }
                (held == s.next ? kept : lost)++;
            }
        }
    }
    std::printf(
        "power cuts: %d write and sync positions, %d cuts (at each position and right after the save, with nothing "
        "unsynced landed or the last write torn): the new save on disk after %d (%d of them reported saved), the one "
        "before after %d\n",
        positions, cases, kept, reportedAndCut, lost);
}

}  // namespace
