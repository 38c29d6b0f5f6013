// The power cut at every write and at every sync of a save, as SQLite's own crash
// tests cut it: what was not synced is lost, or lands only in part. Whatever the disk
// kept, the next start reads one whole save (the one being made, or the one before,
// never a mix) without moving the store aside, and the game starts from it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/scenes/MovesTitle.h"
#include "game/state/FlagManager.h"
#include "platform/PrefStore.h"
#include "tests/stress/FaultyVfs.h"
#include "tests/stress/StoreFile.h"
#include "tests/support/Game.h"

using namespace game;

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
            test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(path));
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
        {
            test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(path));
            EXPECT_TRUE(engine->LoadScene("stores"));
            SetState(1);
            EXPECT_TRUE(FlagManager::Instance().SaveFlags());
            starts.push_back({"a save over an earlier one", Take(path), 1, 2});
        }

        // SQLite checkpoints the -wal into the database after the commit that brings
        // it to 1000 pages. Filling it save by save is slow under the sanitizers, so a
        // plain connection fills it to 999 (nothing synced, no checkpoint), one page
        // a commit, and leaves it there, ending on a whole save of state 3. Each
        // commit changes a value: SQLite writes nothing for a row set to what it holds.
        fs::remove(path);
        {
            sqlite3* db = nullptr;
            EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"),
                      SQLITE_OK);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            auto exec = [&](const std::string& sql) {
                EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            };
            exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; PRAGMA wal_autocheckpoint=0;");
            exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
            auto saveState = [&](int k) {
                std::string sql = "BEGIN;";
                for (const auto& [key, value] : stress::RowsOf(stress::State(static_cast<std::uint64_t>(k))))
                    sql += "INSERT OR REPLACE INTO prefs VALUES ('" + key + "', " + std::to_string(value) + ");";
                exec(sql + "COMMIT;");
            };
            saveState(2);
            auto frames = [&] { return (fs::file_size(path + "-wal") - 32) / (4096 + 24); };
            while (frames() < 998) exec("UPDATE prefs SET value = 1 - value WHERE key = 'flag000'");
            saveState(3);
            EXPECT_EQ(frames(), 999u);
            sqlite3_close(db);
        }
        fs::remove(path + "-shm");
        const Snapshot full = Take(path);
        starts.push_back({"the save that checkpoints", full, 3, 4});
        {
            test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(path));
            EXPECT_TRUE(engine->LoadScene("stores"));
            SetState(4);
            EXPECT_TRUE(FlagManager::Instance().SaveFlags());
            EXPECT_NE(ReadBytes(path), full.at("")) << "no checkpoint";
            starts.push_back({"the first save after the checkpoint", Take(path), 4, 5});
        }
        EXPECT_EQ(starts.size(), 4u) << "no save checkpointed";
        return starts;
    }

    FaultyVfs vfs_;
};

// The next start after the cut, as the player makes it: the title, continue, the room.
// Returns the save the store holds (0 for none, -1 for anything else).
int NextStart(const std::string& path, const Start& s) {
    test::Game engine(KEYHOLE_CONTENT_DIR, {}, test::kFrameTime, test::WithPrefsLogUnread(path));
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
    engine.Frames(150);  // the fade into the room
    // With no save at all Continue is not offered and leads nowhere.
    EXPECT_EQ(engine->CurrentScene(), held > 0 ? "room1" : "title");
    // Random progress states are not all states play reaches, so the room may say
    // so; but nothing of the store may.
    for (const auto& line : engine.Log()) EXPECT_EQ(line.find("prefs:"), std::string::npos) << line;
    return held;
}

TEST_F(PowerCut, EveryWriteAndSyncOfASaveLeavesOneWholeSave) {
    int positions = 0, cuts = 0;
    for (const Start& s : Starts()) {
        SCOPED_TRACE(s.name);
        int ops = 0;
        {
            stress::TempDir dir;
            EXPECT_TRUE(Save(s, dir / "prefs.db", FaultyVfs::kNever, Landing::Nothing, &ops));
        }
        ASSERT_GT(ops, 0);
        positions += ops;
        int kept = 0, reported = 0, before = 0;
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
                const int held = NextStart(path, s);
                ++cuts;
                ASSERT_NE(held, -1) << "the store holds no whole save it may hold";
                // A save that said it was done is on the disk, power cut or not.
                if (saved) {
                    EXPECT_EQ(held, s.next);
                    ++reported;
                }
                if (s.before > 0) {
                    EXPECT_NE(held, 0) << "the earlier save is gone";
                }
                (held == s.next ? kept : before)++;
            }
        }
        std::printf(
            "power cuts, %s: %d positions, %d cuts: the new save after %d (%d reported saved), the one "
            "before after %d\n",
            s.name.c_str(), ops, 2 * (ops + 1), kept, reported, before);
    }
    std::printf("power cuts: %d write and sync positions, %d cuts\n", positions, cuts);
}

}  // namespace
