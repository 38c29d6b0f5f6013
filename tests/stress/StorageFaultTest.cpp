// Saves that hit a full disk or a failing device: the previous save stays whole on
// disk, the failed one is reported, and the game goes on.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "game/room/MovesWindow.h"
#include "game/state/FlagManager.h"
#include "platform/Ui.h"
#include "tests/stress/FaultyVfs.h"
#include "tests/stress/StoreFile.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

using stress::FaultyVfs;

const auto kStateA = stress::State(1);
const auto kStateB = stress::State(2);

void SetState(FlagManager& fm, const std::array<bool, 256>& state) {
    fm.flags.assign(state.begin(), state.end());
}

std::vector<bool> AsVector(const std::array<bool, 256>& state) {
    return std::vector<bool>(state.begin(), state.end());
}

// What is on disk, as seen past the faulty layer.
stress::Rows OnDisk(const std::string& path) {
    const auto store = stress::ReadStore(path, "unix");
    EXPECT_TRUE(store.opened);
    EXPECT_EQ(store.integrity, "ok");
    return store.rows;
}

struct FaultCase {
    FaultyVfs::Op op;
    int nth;
    bool persistent;
    int rc;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << (c.op == FaultyVfs::Op::Write ? "write " : "sync ") << c.nth << (c.persistent ? " onwards" : " once")
        << " rc " << c.rc;
}

class StorageFault : public ::testing::Test {
protected:
    // The writes and syncs a save of state B over state A makes, counted once.
    static std::pair<int, int> CallsOfASave() {
        stress::TempDir dir;
        test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(dir / "prefs.db"));
        EXPECT_TRUE(engine->LoadScene("stores"));
        FlagManager& fm = FlagManager::Instance();
        SetState(fm, kStateA);
        EXPECT_TRUE(fm.SaveFlags());
        FaultyVfs::Arm(FaultyVfs::Op::Write, INT_MAX, false, SQLITE_FULL);
        SetState(fm, kStateB);
        EXPECT_TRUE(fm.SaveFlags());
        const std::pair<int, int> calls{FaultyVfs::Writes(), FaultyVfs::Syncs()};
        FaultyVfs::Disarm();
        return calls;
    }

    // Every failing write and every failing sync of one save, each failing once and
    // failing from then on, with the codes a full disk and a bad device give.
    static std::vector<FaultCase> Cases() {
        const auto [writes, syncs] = CallsOfASave();
        EXPECT_GT(writes, 0);
        EXPECT_GT(syncs, 0);
        std::vector<FaultCase> cases;
        for (bool persistent : {false, true}) {
            for (int n = 1; n <= writes; ++n) {
                cases.push_back({FaultyVfs::Op::Write, n, persistent, SQLITE_FULL});
                cases.push_back({FaultyVfs::Op::Write, n, persistent, SQLITE_IOERR_WRITE});
            }
            for (int n = 1; n <= syncs; ++n) cases.push_back({FaultyVfs::Op::Sync, n, persistent, SQLITE_IOERR_FSYNC});
        }
        return cases;
    }

    FaultyVfs vfs_;
};

TEST_F(StorageFault, AFailedSaveIsReportedAndThePreviousOneStaysWhole) {
    int injected = 0;
    const auto cases = Cases();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        stress::TempDir dir;
        const std::string path = dir / "prefs.db";
        {
            test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(path));
            ASSERT_TRUE(engine->LoadScene("stores"));
            FlagManager& fm = FlagManager::Instance();
            SetState(fm, kStateA);
            ASSERT_TRUE(fm.SaveFlags());

            FaultyVfs::Arm(c.op, c.nth, c.persistent, c.rc);
            SetState(fm, kStateB);
            EXPECT_FALSE(fm.SaveFlags());
            const auto lines = engine.Log();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("save to " + path + " failed"), std::string::npos) << lines[0];
            EXPECT_EQ(OnDisk(path), stress::RowsOf(kStateA));

            // The game goes on; a fault that passed lets the retry of the next frame through.
            engine.Frames(3);
            EXPECT_EQ(fm.flags, AsVector(kStateB));
            EXPECT_TRUE(engine.Log().empty()) << "told once, not every frame";
            EXPECT_EQ(OnDisk(path), stress::RowsOf(c.persistent ? kStateA : kStateB));
            if (c.persistent) {
                EXPECT_FALSE(fm.SaveFlags());
            }
            // A persistent fault is still there when the game ends.
        }
        injected += FaultyVfs::Injected();
        FaultyVfs::Disarm();

        // The next start finds one whole save and saves again.
        test::Game engine("engine", {}, test::kFrameTime, test::WithPrefsLogUnread(path));
        ASSERT_TRUE(engine->LoadScene("stores"));
        FlagManager& fm = FlagManager::Instance();
        fm.LoadFlags();
        EXPECT_TRUE(fm.flags == AsVector(kStateA) || fm.flags == AsVector(kStateB));
        if (!c.persistent) {
            EXPECT_EQ(fm.flags, AsVector(kStateB));
        }
        SetState(fm, kStateA);
        EXPECT_TRUE(fm.SaveFlags());
        EXPECT_TRUE(engine.Log().empty());
    }
    std::printf("storage faults: %zu cases, %d faults injected\n", cases.size(), injected);
}

// The room with a store on disk, and a tap on its save button as a finger gives it.
class SaveButton : public StorageFault {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine_->LoadScene("room1"));
        engine_.Frames(2);
        window_ = kh::Scenes::FindComponent<MovesWindow>();
        ASSERT_NE(window_, nullptr);
    }
    void Tap() {
        kh::Object* button = engine_.World().FindActive("SaveButton");
        ASSERT_NE(button, nullptr);
        kh::Ref<kh::Button> b(button->GetComponent<kh::Button>());
        engine_->QueueInput([b] {
            if (b) kh::RunBindings(b->onClick);
        });
        engine_.Frames(1);
    }
    bool NoticeShown() const { return window_->seikou->ActiveSelf(); }

    stress::TempDir dir_;
    const std::string path_ = dir_ / "prefs.db";
    test::Game engine_{KEYHOLE_CONTENT_DIR, {}, test::kFrameTime, test::WithPrefsLogUnread(path_)};
    MovesWindow* window_ = nullptr;
};

// On a disk that is full from the first write on: no saved notice, and a save once
// the disk has room again shows it.
TEST_F(SaveButton, ShowsItsNoticeOnlyForASaveOnDisk) {
    FlagManager::Instance().flags[5] = true;
    FaultyVfs::Arm(FaultyVfs::Op::Write, 1, true, SQLITE_FULL);
    Tap();
    EXPECT_FALSE(NoticeShown());
    const auto lines = engine_.Log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("failed"), std::string::npos) << lines[0];
    EXPECT_TRUE(stress::ReadStore(path_).rows.empty());

    FaultyVfs::Disarm();
    Tap();
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(stress::ReadStore(path_).rows.at("flag005"), 1);
}

// A save that fails after one that worked, in the same visit to the menu: the
// notice the first one put up must not stand for the second.
TEST_F(SaveButton, AFailedSaveTakesDownTheNoticeOfAnEarlierOne) {
    FlagManager& fm = FlagManager::Instance();
    fm.flags[5] = true;
    Tap();
    ASSERT_TRUE(NoticeShown());
    EXPECT_TRUE(engine_.Log().empty());

    // Another program holds the write lock for longer than the store waits for it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    fm.flags[6] = true;
    Tap();
    EXPECT_FALSE(NoticeShown());
    const auto lines = engine_.Log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Tap();
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(stress::ReadStore(path_).rows.at("flag006"), 1);
}

}  // namespace
