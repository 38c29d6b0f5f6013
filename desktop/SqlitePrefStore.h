#pragma once
// Preferences kept in a small SQLite database (one row per key).
//
// A key is read from SQLite the first time it is asked for and then kept, so a store
// that holds millions of other keys costs the game only the keys it uses. Writes are
// buffered in memory until CommitPending() or Flush() writes them all in one
// transaction, so a save is all-or-nothing and a frame pays for at most one commit.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Services.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kh {

class SqlitePrefStore final : public SaveStore {
public:
    // Whose choice the path is. A file the player named may be anything of theirs: one
    // that is not an SQLite database is refused, never moved aside and replaced.
    enum class PathFrom { Default, Player };

    // `path` is a database file, or ":memory:" for a store that lives only as long as
    // this object (its commits succeed; nothing reaches a disk). Nothing is opened here.
    SqlitePrefStore(std::string path, ErrorLog& log, PathFrom from = PathFrom::Default);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    // Opens the database (reading no row yet). A file that exists but is not a usable
    // store is moved aside and replaced by an empty one (logged once). A store that can
    // be read but not written (a read-only file or folder) is loaded, and said once to
    // refuse saves. One that another program holds locked is asked for again at later
    // commits, and loaded once it is free. When even a fresh store cannot be opened,
    // logs once. In each of these cases Open() answers with an error saying why: the
    // store works from memory so the game keeps running, and every Flush() reports the
    // failed save. Call once, before anything else; later calls just repeat the answer.
    Status Open() override;

    // Commits the buffered writes, if any, in one transaction; the engine calls it at
    // the end of every frame. A failure keeps them buffered for the next call and is
    // logged only when it starts, not every frame.
    void CommitPending() override;
    // Writes not yet committed.
    std::size_t PendingCount() const override { return pending_.size(); }

    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, std::int64_t value) override;
    // Like CommitPending(), but logs every failure: the caller reports a failed save.
    bool Flush() override;
    std::vector<std::pair<std::string, std::int64_t>> All() const override;

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    using Values = std::map<std::string, std::int64_t, std::less<>>;
    // What is known of the disk, key by key: a value, or that it holds none.
    using Known = std::map<std::string, std::optional<std::int64_t>, std::less<>>;

    enum class Attempt { Ok, NotAStore, CannotOpen, Busy, ReadOnly };
    enum class Access { ReadWrite, ReadOnly };

    bool OpenNow(int busyMillis);
    Attempt TryOpen(int busyMillis, Access access, std::string& why);
    std::string WhyNotWritable(const std::string& sqliteWhy) const;
    Attempt CheckSchema(std::string& why);
    Result<std::string> MoveAside() const;
    // How long SQLite waits for a lock, and how long the next commit keeps asking.
    void SetWait(int busyMillis, int commitMillis);
    void Close();
    Status Commit();
    // The key's value as the disk holds it (what is known of it, or read now), ignoring
    // pending writes; none when it holds none.
    std::optional<std::int64_t> Stored(std::string_view key) const;
    // Forgets what is known when another connection has committed since it was read.
    void CheckDataVersion() const;

    std::string path_;
    ErrorLog& log_;
    PathFrom from_;
    bool opened_ = false;
    // Set once a commit has failed and been logged; cleared by the next success.
    bool failing_ = false;
    int waitMillis_ = 0;
    // Another program held the store locked when it was opened.
    bool waitingForLock_ = false;
    std::chrono::steady_clock::time_point nextRetry_;
    // Why there is no database, for the save-failure lines.
    std::string unavailable_ = "the store was never opened";

    // Declared before the statements so it is closed after they are finalized.
    std::unique_ptr<sqlite3, DbCloser> db_;
    StmtPtr begin_, upsertOne_, upsertMany_, commit_, rollback_, selectOne_, dataVersionOf_;

    // With a database: the keys read or written so far, a bounded cache. Without one
    // (read-only, or working from memory): every row there is.
    mutable Known known_;
    Values pending_;    // written since the last successful commit
    // Set since the last commit to the value the cache holds, so skipped; a save
    // writes those the disk no longer holds, after another instance saved.
    Values restated_;
    // The connection's PRAGMA data_version when known_ matched the disk.
    mutable std::int64_t dataVersion_ = -1;
    // Another instance saved after some of restated_ were judged: the next save checks them on disk.
    mutable bool restatedStale_ = false;
    // A read of one key failed and was logged; cleared by the next read that works.
    mutable bool readFailing_ = false;
};

}  // namespace kh
