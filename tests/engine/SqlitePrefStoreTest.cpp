#include "desktop/SqlitePrefStore.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ErrorLogBuffer.h"

namespace kh {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::string, std::int64_t>>;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second connection to the same file, standing in for another process or a hand edit.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
        sqlite3_free(err);
    }
    std::int64_t Count() {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
        std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// A valid store file of a few dozen pages, for damaging.
void MakeLargeStore(const std::string& path) {
    RawDb db(path);
    db.Exec(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO prefs SELECT 'room.object.' || i || '.' || hex(randomblob(24)), i FROM n;");
}

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kh-prefs-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<SqlitePrefStore> Open(const std::string& path, bool expectPersistent = true) {
        auto store = std::make_unique<SqlitePrefStore>(path, log_);
        EXPECT_EQ(static_cast<bool>(store->Open()), expectPersistent) << path;
        return store;
    }
    std::unique_ptr<SqlitePrefStore> Open() { return Open(path_); }

    // Names in the temp directory that start with "prefs.db.corrupt-".
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ErrorLogBuffer log_;
    std::string dir_;
    std::string path_;
};

TEST_F(SqlitePrefStoreTest, ValuesSurviveReopen) {
    Rows expected = {
        {"", 5},
        {"audio.volume", 7},
        {"max", std::numeric_limits<std::int64_t>::max()},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"negative", -1},
        {std::string("nul\0inside", 10), 3},
        {"zero", 0},
        {"\xC3\xA9tag\xC3\xA8re", 42},
    };
    // Enough keys that one save mixes multi-row and single-row writes.
    for (int i = 0; i < 40; ++i) expected.emplace_back("room.item." + std::to_string(i), i - 20);
    std::sort(expected.begin(), expected.end());
    {
        auto store = Open();
        for (const auto& [key, value] : expected) store->SetInt(key, value);
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->All(), expected);
        store->SetInt("audio.volume", 9);  // an update of an existing row, on the per-frame path
        store->CommitPending();
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("audio.volume", 0), 9);
    EXPECT_EQ(store->All().size(), expected.size());
    EXPECT_TRUE(log_.All().empty());
}

TEST_F(SqlitePrefStoreTest, ReadsSeePendingWritesOverCommittedOnes) {
    auto store = Open(":memory:");
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    ASSERT_TRUE(store->Flush());

    store->SetInt("c", 3);
    store->SetInt("b", 20);
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(store->GetInt("b", 0), 20);
    EXPECT_TRUE(store->HasKey("c"));
    EXPECT_FALSE(store->HasKey("d"));
    EXPECT_EQ(store->GetInt("d", -9), -9);
    const Rows merged = {{"a", 1}, {"b", 20}, {"c", 3}};
    EXPECT_EQ(store->All(), merged);

    store->CommitPending();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->All(), merged);

    // Setting a key back to its stored value leaves nothing to save.
    store->SetInt("a", 100);
    store->SetInt("a", 1);
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_TRUE(log_.All().empty());
}

// Instances of the game take turns saving into one file. Each save sets every flag;
// whatever the others wrote meanwhile, the file holds exactly the last save, including
// the flags this instance set back to what it had saved before.
TEST_F(SqlitePrefStoreTest, TheDiskHoldsTheLastSaveWhenOthersSavedMeanwhile) {
    constexpr int kFlags = 16;
    std::vector<std::unique_ptr<SqlitePrefStore>> instances;
    for (int i = 0; i < 3; ++i) instances.push_back(Open());
    auto save = [&](SqlitePrefStore& store, unsigned bits) {
        for (int f = 0; f < kFlags; ++f) store.SetInt("flag" + std::to_string(f), (bits >> f) & 1);
        ASSERT_TRUE(store.Flush());
    };
    auto onDisk = [&] {
        SqlitePrefStore reader(path_, log_);
        EXPECT_TRUE(reader.Open());
        unsigned bits = 0;
        for (int f = 0; f < kFlags; ++f) bits |= static_cast<unsigned>(reader.GetInt("flag" + std::to_string(f), 0) != 0) << f;
        return bits;
    };
    // The first instance saves, another clears everything, the first saves its state
    // again: every one of its flags equals its own last save.
    save(*instances[0], 0b0000'0000'0010'0001u);
    save(*instances[1], 0);
    save(*instances[0], 0b0000'0000'0010'0001u);
    EXPECT_EQ(onDisk(), 0b0000'0000'0010'0001u);
    save(*instances[1], 0);
    EXPECT_EQ(onDisk(), 0u);

    std::mt19937 random(7);
    for (int turn = 0; turn < 60; ++turn) {
        const unsigned bits = random() & ((1u << kFlags) - 1);
        save(*instances[static_cast<std::size_t>(random() % 3)], bits);
        ASSERT_EQ(onDisk(), bits) << "turn " << turn;
    }
    EXPECT_TRUE(log_.All().empty());
}

// Keys are read when asked for, so what a store knows is read at different moments.
// A key judged unchanged against a value another instance then overwrote must still
// be saved, whichever reads came between; and a store of more keys than it keeps in
// memory reads and saves each of them right.
TEST_F(SqlitePrefStoreTest, KeysReadLaterNeverHideAnotherInstancesSave) {
    auto mine = Open();
    auto other = Open();
    mine->SetInt("flag1", 1);
    ASSERT_TRUE(mine->Flush());
    other->SetInt("flag1", 0);
    ASSERT_TRUE(other->Flush());
    mine->SetInt("flag1", 1);                 // equal to what it read: nothing to write yet
    EXPECT_EQ(mine->GetInt("flag2", 7), 7);  // a key it never read: it sees the other save
    ASSERT_TRUE(mine->Flush());
    EXPECT_EQ(Open()->GetInt("flag1", -1), 1);

    constexpr int kKeys = 10000;
    for (int i = 0; i < kKeys; ++i) mine->SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(mine->Flush());
    auto reader = Open();
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(reader->GetInt("k" + std::to_string(i), -1), i) << i;
    RawDb(path_).Exec("UPDATE prefs SET value = -value WHERE key LIKE 'k%'");
    for (int i = 0; i < kKeys; ++i) mine->SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(mine->Flush());
    auto last = Open();
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(last->GetInt("k" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(last->All().size(), kKeys + 1u);
    EXPECT_TRUE(log_.All().empty());
}

TEST_F(SqlitePrefStoreTest, SaveOf256KeysIsAllOrNothing) {
    auto store = Open();
    RawDb other(path_);
    other.Exec(
        "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'k255' "
        "BEGIN SELECT RAISE(ABORT, 'poisoned key'); END;");

    for (int i = 0; i < 256; ++i) store->SetInt("k" + std::to_string(i), i * 1000);
    EXPECT_FALSE(store->Flush());
    const auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("poisoned key"), std::string::npos) << lines[0];
    EXPECT_EQ(other.Count(), 0) << "the 255 keys before the failing one must not be saved";
    EXPECT_EQ(store->PendingCount(), 256u);
    EXPECT_EQ(store->GetInt("k17", 0), 17000);

    other.Exec("DROP TRIGGER poison");
    store->CommitPending();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(other.Count(), 256);
    store.reset();

    auto reopened = Open();
    const auto all = reopened->All();
    ASSERT_EQ(all.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(reopened->GetInt("k" + std::to_string(i), -1), i * 1000);
    EXPECT_TRUE(log_.TakeNew().empty());
}

TEST_F(SqlitePrefStoreTest, FailingCommitsLogWhenTheyStartAndRetryEachFrame) {
    auto store = Open();
    RawDb other(path_);
    other.Exec("BEGIN IMMEDIATE");  // another writer holds the lock

    store->SetInt("x", 1);
    for (int frame = 0; frame < 3; ++frame) store->CommitPending();
    auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_EQ(store->GetInt("x", 0), 1);

    // Every failed Flush is a failed save the caller reports.
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(log_.TakeNew().size(), 2u);

    other.Exec("ROLLBACK");
    store->SetInt("y", 2);
    store->CommitPending();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_TRUE(log_.TakeNew().empty());

    // After a success, the next failure is news again.
    other.Exec("BEGIN IMMEDIATE");
    store->SetInt("z", 3);
    store->CommitPending();
    store->CommitPending();
    EXPECT_EQ(log_.TakeNew().size(), 1u);
    other.Exec("ROLLBACK");
    EXPECT_TRUE(store->Flush());
    store.reset();

    EXPECT_EQ(Open()->All(), (Rows{{"x", 1}, {"y", 2}, {"z", 3}}));
}

TEST_F(SqlitePrefStoreTest, NonNumericStoredValuesReadAsZero) {
    {
        auto store = Open();
        store->SetInt("fine", 4);
        ASSERT_TRUE(store->Flush());
    }
    RawDb(path_).Exec("INSERT INTO prefs VALUES ('text', '12abc'), ('blob', x'00ff')");
    auto store = Open();
    EXPECT_EQ(store->GetInt("text", 5), 0);
    EXPECT_EQ(store->GetInt("blob", 5), 0);
    EXPECT_TRUE(store->HasKey("text"));
    EXPECT_EQ(store->GetInt("fine", 0), 4);
    EXPECT_TRUE(log_.All().empty());
}

// ---- Files that are not a usable store ----

// A store as the game saves it: flag000 ... flag255, every other one set.
void MakeFlagStore(const std::string& path) {
    RawDb db(path);
    db.Exec(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 255) "
        "INSERT INTO prefs SELECT printf('flag%03d', i), i % 2 FROM n;");
}

void FlipBit(const std::string& path, std::uintmax_t bit) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(static_cast<std::streamoff>(bit / 8));
    char byte = 0;
    f.get(byte);
    f.seekp(static_cast<std::streamoff>(bit / 8));
    f.put(static_cast<char>(byte ^ (1 << (bit % 8))));
    ASSERT_TRUE(f.good()) << path;
}

enum class Outcome {
    Read,        // SQLite accepts it; `check` says what it reads as (no check: empty)
    MovedAside,  // moved aside with one error line, replaced by an empty store
    Either,      // damage SQLite may or may not see: one of the two above
};

struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path);
    Outcome outcome;
    void (*check)(const SqlitePrefStore& store) = nullptr;
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

const DamagedFile kDamagedFiles[] = {
    {"EmptyFile", [](const std::string& p) { WriteFile(p, ""); }, Outcome::Read},
    {"NulBytes", [](const std::string& p) { WriteFile(p, std::string(4096, '\0')); }, Outcome::MovedAside},
    {"RandomBytes",
     [](const std::string& p) {
         std::mt19937 rng(1234);
         std::string bytes(4096, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         WriteFile(p, bytes);
     },
     Outcome::MovedAside},
    {"TextFile", [](const std::string& p) { WriteFile(p, "audio.volume=7\nlanguage=en\n"); }, Outcome::MovedAside},
    {"TruncatedDatabase",
     [](const std::string& p) {
         MakeLargeStore(p);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     Outcome::MovedAside},
    // The header and schema are intact; only the integrity check sees the damage.
    {"DamagedPage",
     [](const std::string& p) {
         MakeLargeStore(p);
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096 * 20);
         f << std::string(2048, 'X');
     },
     Outcome::MovedAside},
    {"OtherProgramsDatabase",
     [](const std::string& p) { RawDb(p).Exec("CREATE TABLE scores (name TEXT, points INTEGER)"); }, Outcome::MovedAside},
    {"PrefsTableWithOtherColumns",
     [](const std::string& p) { RawDb(p).Exec("CREATE TABLE prefs (name TEXT, amount REAL)"); }, Outcome::MovedAside},
    // Objects the store never makes: a trigger that empties the table behind a save
    // that reports success, a view, an index, a constraint that refuses values.
    {"TriggerOnThePrefsTable",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec("CREATE TRIGGER t AFTER UPDATE ON prefs BEGIN DELETE FROM prefs WHERE key <> NEW.key; END;");
     },
     Outcome::MovedAside},
    {"ViewOverThePrefsTable",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec("CREATE VIEW progress AS SELECT key FROM prefs WHERE value <> 0");
     },
     Outcome::MovedAside},
    {"IndexOnThePrefsTable",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec("CREATE INDEX by_value ON prefs (value)");
     },
     Outcome::MovedAside},
    {"PrefsTableWithAConstraint",
     [](const std::string& p) {
         RawDb(p).Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL CHECK (value < 1))");
     },
     Outcome::MovedAside},
    // The table as earlier builds made it, with a rowid and the key's own index.
    {"StoreOfEarlierBuilds",
     [](const std::string& p) {
         RawDb(p).Exec(
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
             "INSERT INTO prefs VALUES ('flag001', 1), ('flag002', 0)");
     },
     Outcome::Read,
     [](const SqlitePrefStore& s) { EXPECT_EQ(s.All(), (Rows{{"flag001", 1}, {"flag002", 0}})); }},
    {"FlippedBitInTheHeader",
     [](const std::string& p) {
         MakeFlagStore(p);
         FlipBit(p, 3 * 8 + 2);  // inside "SQLite format 3"
     },
     Outcome::MovedAside},
    {"FlippedBitInAPageHeader",
     [](const std::string& p) {
         MakeFlagStore(p);
         FlipBit(p, (4096 + 3) * 8 + 6);  // the cell count of the table's first page
     },
     Outcome::Either},
    // A -wal left from another store (a file copied back without its journal).
    // Nothing in it names the database it belongs to, so SQLite may replay it: the
    // store then reads as the other one, but whole, never a mix of the two.
    {"StaleJournalOfAnotherStore",
     [](const std::string& p) {
         {
             MakeFlagStore(p + ".other");
             RawDb other(p + ".other");
             other.Exec("PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 1 - value");
             fs::copy_file(p + ".other-wal", p + ".stale-wal");
         }
         fs::remove(p + ".other");
         MakeFlagStore(p);
         fs::rename(p + ".stale-wal", p + "-wal");
     },
     Outcome::Either,
     [](const SqlitePrefStore& s) {
         const auto all = s.All();
         ASSERT_EQ(all.size(), 256u);
         int own = 0, other = 0;
         for (int i = 0; i < 256; ++i) (all[static_cast<std::size_t>(i)].second == i % 2 ? own : other)++;
         EXPECT_TRUE(own == 256 || other == 256) << own << " rows of this store, " << other << " of the other";
     }},
    {"ValuesOutsideZeroAndOne",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec(
             "UPDATE prefs SET value = 5 WHERE key = 'flag012';"
             "UPDATE prefs SET value = -1 WHERE key = 'flag013';"
             "UPDATE prefs SET value = 2 WHERE key = 'flag014';"
             "UPDATE prefs SET value = -9223372036854775808 WHERE key = 'flag015';");
     },
     Outcome::Read,
     [](const SqlitePrefStore& s) {
         EXPECT_EQ(s.GetInt("flag012", 0), 5);
         EXPECT_EQ(s.GetInt("flag013", 0), -1);
         EXPECT_EQ(s.GetInt("flag014", 0), 2);
         EXPECT_EQ(s.GetInt("flag015", 0), std::numeric_limits<std::int64_t>::min());
         EXPECT_EQ(s.GetInt("flag001", 0), 1);
         EXPECT_EQ(s.All().size(), 256u);
     }},
    // Typed by hand, or by another program: only numbers are values.
    {"TextWhereAnIntegerBelongs",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec(
             "UPDATE prefs SET value = 'yes' WHERE key = 'flag001';"
             "UPDATE prefs SET value = '' WHERE key = 'flag003';"
             "UPDATE prefs SET value = x'01' WHERE key = 'flag005';"
             "UPDATE prefs SET value = '1' WHERE key = 'flag006';"  // the column makes this a number
             "UPDATE prefs SET value = 2.5 WHERE key = 'flag007';"
             "UPDATE prefs SET value = 1e300 WHERE key = 'flag009';"
             "UPDATE prefs SET value = 0.5 WHERE key = 'flag010';"
             "UPDATE prefs SET value = -0.25 WHERE key = 'flag011';"
             "UPDATE prefs SET value = 0.0 WHERE key = 'flag013';"
             "UPDATE prefs SET value = 1e-300 WHERE key = 'flag014';");
     },
     Outcome::Read,
     [](const SqlitePrefStore& s) {
         EXPECT_EQ(s.GetInt("flag001", 9), 0);
         EXPECT_EQ(s.GetInt("flag003", 9), 0);
         EXPECT_EQ(s.GetInt("flag005", 9), 0);
         EXPECT_EQ(s.GetInt("flag006", 9), 1);
         EXPECT_EQ(s.GetInt("flag007", 9), 2);
         EXPECT_EQ(s.GetInt("flag009", 9), std::numeric_limits<std::int64_t>::max());
         // Non-zero is true, however small the fraction.
         EXPECT_EQ(s.GetInt("flag010", 9), 1);
         EXPECT_EQ(s.GetInt("flag011", 9), -1);
         EXPECT_EQ(s.GetInt("flag013", 9), 0);
         EXPECT_EQ(s.GetInt("flag014", 9), 1);
         EXPECT_EQ(s.GetInt("flag015", 9), 1);
     }},
    {"VeryManyExtraKeys",
     [](const std::string& p) {
         MakeFlagStore(p);
         RawDb(p).Exec(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
             "INSERT INTO prefs SELECT 'junk.' || i || '.' || hex(randomblob(8)), i FROM n;");
     },
     Outcome::Read,
     [](const SqlitePrefStore& s) {
         EXPECT_EQ(s.All().size(), 200256u);
         for (int i = 0; i < 256; ++i) {
             char key[16];
             std::snprintf(key, sizeof key, "flag%03d", i);
             EXPECT_EQ(s.GetInt(key, -1), i % 2) << key;
         }
     }},
};

class DamagedFileTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsReadOrReplacedAndTheNextStartWorks) {
    const DamagedFile& c = GetParam();
    c.make(path_);
    const std::string original = ReadFile(path_);

    auto store = Open();
    auto moved = MovedAside();
    // The journal files that went along are checked by the test after this one.
    std::erase_if(moved, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
    const auto lines = log_.TakeNew();
    const bool wasMoved = c.outcome == Outcome::MovedAside || (c.outcome == Outcome::Either && !lines.empty());
    if (wasMoved) {
        EXPECT_TRUE(store->All().empty());
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(moved.size(), 1u);
        const std::string movedPath = dir_ + "/" + moved[0];
        EXPECT_NE(lines[0].find(path_), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(movedPath), std::string::npos) << lines[0];
        EXPECT_EQ(ReadFile(movedPath), original) << "moved aside as found";
    } else {
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(moved.empty());
        if (c.check) {
            c.check(*store);
        } else if (c.outcome == Outcome::Read) {
            EXPECT_TRUE(store->All().empty());
        }
    }

    const std::size_t rows = store->All().size();
    store->SetInt("after", 1);
    EXPECT_TRUE(store->Flush());
    store.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("after", 0), 1);
    EXPECT_EQ(again->All().size(), rows + 1);
    EXPECT_TRUE(log_.TakeNew().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& param) { return std::string(param.param.name); });

// One bit flipped at a time, all through a saved store: whatever SQLite makes of
// it, the store opens (as found, or moved aside with one line) and saves again.
TEST_F(SqlitePrefStoreTest, EveryFlippedBitIsReadOrReplaced) {
    MakeFlagStore(path_ + ".good");
    const std::uintmax_t bits = fs::file_size(path_ + ".good") * 8;
    int moved = 0, read = 0;
    for (std::uintmax_t bit = 5; bit < bits; bit += 97) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        fs::copy_file(path_ + ".good", path_, fs::copy_options::overwrite_existing);
        FlipBit(path_, bit);
        auto store = Open();
        const auto lines = log_.TakeNew();
        ASSERT_LE(lines.size(), 1u);
        if (lines.empty()) {
            ++read;
        } else {
            ++moved;
            EXPECT_TRUE(store->All().empty());
        }
        store->SetInt("after", 1);
        EXPECT_TRUE(store->Flush());
        store.reset();
        EXPECT_EQ(Open()->GetInt("after", 0), 1);
        EXPECT_TRUE(log_.TakeNew().empty());
        for (const auto& name : MovedAside()) fs::remove(dir_ + "/" + name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    RecordProperty("read", read);
    RecordProperty("moved", moved);
    std::printf("flipped bits: %d read as found, %d moved aside\n", read, moved);
    EXPECT_GT(moved, 0);
}

TEST_F(SqlitePrefStoreTest, MovingAsideTakesCompanionFilesAndOverwritesNothing) {
    WriteFile(path_, "not a database");
    WriteFile(path_ + "-wal", "old wal");
    WriteFile(path_ + "-shm", "old shm");
    // Taken names for this second and the next, in case the clock ticks.
    const long long now = std::time(nullptr);
    const std::string decoyA = path_ + ".corrupt-" + std::to_string(now);
    const std::string decoyB = path_ + ".corrupt-" + std::to_string(now + 1) + "-shm";
    WriteFile(decoyA, "decoy");
    WriteFile(decoyB, "decoy");

    auto store = Open();
    ASSERT_EQ(log_.TakeNew().size(), 1u);
    EXPECT_EQ(ReadFile(decoyA), "decoy");
    EXPECT_EQ(ReadFile(decoyB), "decoy");

    std::string base;
    for (const auto& name : MovedAside()) {
        const std::string full = dir_ + "/" + name;
        if (full != decoyA && full != decoyB && ReadFile(full) == "not a database") base = full;
    }
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(ReadFile(base + "-wal"), "old wal");
    EXPECT_TRUE(fs::exists(base + "-shm"));  // SQLite rebuilds this index, so only its name is kept
    EXPECT_NE(ReadFile(path_ + "-wal"), "old wal");
    store->SetInt("k", 1);
    EXPECT_TRUE(store->Flush());
}

// ---- Paths that cannot hold a store ----

struct BadPath {
    const char* name;
    // Prepares the temp directory and returns the store path to use.
    std::string (*make)(const std::string& dir);
    bool needsNonRoot;  // root ignores permission bits
};
void PrintTo(const BadPath& c, std::ostream* os) { *os << c.name; }

const BadPath kBadPaths[] = {
    {"PathIsADirectory",
     [](const std::string& dir) {
         fs::create_directory(dir + "/prefs.db");
         return dir + "/prefs.db";
     },
     false},
    {"ParentIsAFile",
     [](const std::string& dir) {
         WriteFile(dir + "/save", "x");
         return dir + "/save/prefs.db";
     },
     false},
    {"ReadOnlyDirectory",
     [](const std::string& dir) {
         fs::create_directory(dir + "/ro");
         fs::permissions(dir + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
         return dir + "/ro/prefs.db";
     },
     true},
};

class BadPathTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(BadPathTest, RunsFromMemoryAndReportsEverySave) {
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    const std::string path = GetParam().make(dir_);
    const auto typeBefore = fs::symlink_status(path).type();

    auto store = Open(path, /*expectPersistent=*/false);
    auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];

    store->SetInt("k", 7);
    for (int frame = 0; frame < 3; ++frame) store->CommitPending();
    EXPECT_TRUE(log_.TakeNew().empty()) << "already reported at open";
    EXPECT_EQ(store->GetInt("k", 0), 7);
    EXPECT_EQ(store->All(), (Rows{{"k", 7}}));

    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(log_.TakeNew().size(), 2u);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(fs::symlink_status(path).type(), typeBefore) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(Paths, BadPathTest, ::testing::ValuesIn(kBadPaths),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Stores that can be read but not written, and stores another program holds ----

// Names and modes of what a directory holds.
std::vector<std::pair<std::string, unsigned>> Listing(const std::string& dir) {
    std::vector<std::pair<std::string, unsigned>> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        out.emplace_back(entry.path().filename().string(), st.st_mode);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `body` as a player would: as nobody, in a child process, when the tests run as
// root (who ignores permission bits); as the current user otherwise. Failures in the
// child are printed there and fail the test here.
template <class Body>
void AsPlayer(const std::string& dir, Body body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::lchown(dir.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) ::lchown(entry.path().c_str(), kNobody, kNobody);
    std::fflush(stdout);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "as nobody: see the failures above";
}

struct ReadOnlyStore {
    const char* name;
    void (*make)(const std::string& dir, const std::string& path);
    const char* reason;  // what the log lines must say
};
void PrintTo(const ReadOnlyStore& c, std::ostream* os) { *os << c.name; }

const ReadOnlyStore kReadOnlyStores[] = {
    {"ReadOnlyFile", [](const std::string&, const std::string& p) { fs::permissions(p, fs::perms::owner_read); },
     "the file is read-only"},
    {"ReadOnlyFolder",
     [](const std::string& d, const std::string&) {
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
     },
     "folder"},
    {"ReadOnlyFileInAReadOnlyFolder",
     [](const std::string& d, const std::string& p) {
         fs::permissions(p, fs::perms::owner_read);
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
     },
     "read-only"},
    // SQLite itself would only say "readonly database", at every save.
    {"ShmIsADirectory", [](const std::string&, const std::string& p) { fs::create_directory(p + "-shm"); },
     "-shm is a directory"},
};

class ReadOnlyStoreTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<ReadOnlyStore> {};

TEST_P(ReadOnlyStoreTest, IsLoadedSaysSavesFailAndLeavesNoFiles) {
    const ReadOnlyStore& c = GetParam();
    MakeFlagStore(path_);
    const std::string original = ReadFile(path_);
    c.make(dir_, path_);
    const auto before = Listing(dir_);
    AsPlayer(dir_, [&] {
        auto store = std::make_unique<SqlitePrefStore>(path_, log_);
        EXPECT_FALSE(store->Open());
        auto lines = log_.TakeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("saves will fail"), std::string::npos) << lines[0];
        // Loaded as saved: Continue works.
        ASSERT_EQ(store->All().size(), 256u);
        EXPECT_EQ(store->GetInt("flag001", -1), 1);
        EXPECT_EQ(store->GetInt("flag002", -1), 0);

        store->SetInt("flag002", 1);
        store->CommitPending();
        store->CommitPending();
        EXPECT_TRUE(log_.TakeNew().empty()) << "already said at open";
        EXPECT_FALSE(store->Flush());
        lines = log_.TakeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("save to " + path_ + " failed"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(store->GetInt("flag002", -1), 1);
        store.reset();
        EXPECT_EQ(Listing(dir_), before) << "no journal files left behind";
    });
    EXPECT_EQ(ReadFile(path_), original);
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyStoreTest, ::testing::ValuesIn(kReadOnlyStores),
                         [](const auto& param) { return std::string(param.param.name); });

// Another program holding the store exclusively when the game starts does not make
// the whole session unsaved: the store is asked for again and loaded once free.
TEST_F(SqlitePrefStoreTest, AStoreLockedAtStartIsOpenedOnceItIsFree) {
    MakeFlagStore(path_);
    auto other = std::make_unique<RawDb>(path_);
    other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 1 WHERE key = 'flag000';");

    auto store = Open(path_, /*expectPersistent=*/false);
    auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("retry"), std::string::npos) << lines[0];
    EXPECT_FALSE(store->HasKey("flag001"));
    store->SetInt("later", 7);
    store->CommitPending();
    EXPECT_FALSE(store->Flush()) << "still locked";
    lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];

    other->Exec("COMMIT");
    other.reset();  // an exclusive lock lasts as long as its connection
    // The end of each frame asks again, now and then, without holding the frame up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (store->PendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        store->CommitPending();
        ::usleep(20000);
    }
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->GetInt("flag001", -1), 1);
    EXPECT_EQ(store->GetInt("flag000", -1), 1) << "what the other program committed";
    EXPECT_EQ(store->GetInt("later", -1), 7);
    EXPECT_TRUE(log_.TakeNew().empty());
    store.reset();
    auto again = Open();
    EXPECT_EQ(again->All().size(), 257u);
    EXPECT_EQ(again->GetInt("later", -1), 7);
}

TEST_F(SqlitePrefStoreTest, CreatedFilesAreReadableByTheirUserOnly) {
    // With no umask to help, the modes must come from the store itself.
    struct UmaskZero {
        mode_t saved = ::umask(0);
        ~UmaskZero() { ::umask(saved); }
    } umaskZero;
    const std::string path = dir_ + "/a/b/prefs.db";
    {
        auto store = Open(path);
        store->SetInt("k", 1);
        ASSERT_TRUE(store->Flush());
        auto mode = [](const std::string& p) {
            struct stat st {};
            EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
            return st.st_mode & 07777;
        };
        EXPECT_EQ(mode(dir_ + "/a"), 0700u);
        EXPECT_EQ(mode(dir_ + "/a/b"), 0700u);
        EXPECT_EQ(mode(path), 0600u);
        EXPECT_EQ(mode(path + "-wal"), 0600u);
        EXPECT_EQ(mode(path + "-shm"), 0600u);
    }
}

}  // namespace
// A device or a pipe named as the store is refused before SQLite opens it, so no
// journal file appears beside it.
TEST_F(SqlitePrefStoreTest, ADeviceOrAPipeIsRefusedAndNothingIsMadeBesideIt) {
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        auto store = Open(path, false);
        const auto lines = log_.TakeNew();
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
        for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path + suffix)) << path;
        EXPECT_FALSE(store->Flush());
        log_.TakeNew();
    }
}

// A file the player named that is not an SQLite database is theirs: refused in one
// line, left byte for byte as it was, nothing made beside it, and the game runs from
// memory. An empty file, or a store, is used as usual.
TEST_F(SqlitePrefStoreTest, APlayersFileThatIsNotAStoreIsRefusedAndLeftAlone) {
    const std::string notes = "shopping list\nmilk\n";
    const std::string binary(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x07'));
    for (const std::string& bytes : {notes, std::string("SQL"), std::string("SQLite format 3"), binary}) {
        WriteFile(path_, bytes);
        SqlitePrefStore store(path_, log_, SqlitePrefStore::PathFrom::Player);
        EXPECT_FALSE(store.Open());
        const auto lines = log_.TakeNew();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("is not a preference store"), std::string::npos) << lines[0];
        store.SetInt("flag001", 1);
        EXPECT_EQ(store.GetInt("flag001", 0), 1);
        EXPECT_FALSE(store.Flush());
        log_.TakeNew();
        EXPECT_EQ(ReadFile(path_), bytes);
        EXPECT_EQ(Listing(dir_).size(), 1u) << "only the player's file";
    }
    for (const bool empty : {true, false}) {
        fs::remove(path_);
        if (empty) WriteFile(path_, "");
        {
            SqlitePrefStore store(path_, log_, SqlitePrefStore::PathFrom::Player);
            ASSERT_TRUE(store.Open());
            store.SetInt("flag001", 7);
            ASSERT_TRUE(store.Flush());
        }
        SqlitePrefStore again(path_, log_, SqlitePrefStore::PathFrom::Player);
        ASSERT_TRUE(again.Open());
        EXPECT_EQ(again.GetInt("flag001", 0), 7);
        EXPECT_TRUE(log_.TakeNew().empty());
    }
}

// Copies of the game started at once on a store none of them has made yet: each
// waits for the others' creating it instead of calling it locked, and all three save.
TEST_F(SqlitePrefStoreTest, ThreeCopiesMakingTheSameNewStoreAllOpenIt) {
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = dir_ + "/new" + std::to_string(round) + ".db";
        ErrorLogBuffer logs[3];
        std::unique_ptr<SqlitePrefStore> stores[3];
        for (int i = 0; i < 3; ++i) stores[i] = std::make_unique<SqlitePrefStore>(path, logs[i]);
        bool opened[3] = {};
        std::atomic<int> ready{0};
        std::vector<std::thread> copies;
        for (int i = 0; i < 3; ++i) {
            copies.emplace_back([&, i] {
                ++ready;
                while (ready.load() < 3) std::this_thread::yield();
                opened[i] = static_cast<bool>(stores[i]->Open());
            });
        }
        for (auto& copy : copies) copy.join();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(opened[i]) << "round " << round << " copy " << i;
            for (const auto& line : logs[i].TakeNew()) ADD_FAILURE() << "round " << round << ": " << line;
            stores[i]->SetInt("copy" + std::to_string(i), i + 1);
            EXPECT_TRUE(stores[i]->Flush());
        }
        stores[0].reset();
        stores[1].reset();
        stores[2].reset();
        EXPECT_EQ(RawDb(path).Count(), 3) << "round " << round;
    }
}

}  // namespace kh
