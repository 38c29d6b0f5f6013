#include "desktop/SqlitePrefStore.h"


#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

namespace kh {
namespace {

constexpr const char* kMemoryPath = ":memory:";

// The table as SQLite keeps its text in the schema. WITHOUT ROWID: the key is the
// row's only index, so a write updates one b-tree, not two. Stores made before that
// change have the rowid form, with the key's index beside it.
constexpr const char* kTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kOldTableSql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Rows per multi-row upsert. SQLite's cost is mostly per statement, so a full save
// binds this many rows at a time; 32 gets nearly all of the gain.
constexpr int kBatchRows = 32;

std::string UpsertSql(int rows) {
    std::string sql = "INSERT INTO prefs (key, value) VALUES (?, ?)";
    for (int i = 1; i < rows; ++i) sql += ", (?, ?)";
    return sql + " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
}

bool IsNotAStore(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates each missing directory on the way to `path`, readable by its user only.
// Directories that already exist are left as they are.
Status MakeParentDirs(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string dir = path.substr(0, i);
        struct stat st;
        if (::stat(dir.c_str(), &st) == 0) continue;
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return Error{"", ErrnoText("cannot create directory", dir)};
    }
    return {};
}

// SQLite would create the file 0644; create it ourselves so it is 0600 from the
// start. Its -wal and -shm files take the same mode from it.
Status CreateIfMissing(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == EEXIST) return {};  // whatever it is, SQLite decides below
    return Error{"", ErrnoText("cannot create", path)};
}

// How long a save waits for another program's write (another instance of the game
// commits in under a millisecond, but a disk busy with other work can hold a sync up
// for a second), and how often a store that was locked at start is asked for again.
constexpr int kBusyMillis = 500;
constexpr int kSaveWaitMillis = 2000;
constexpr auto kRetryEvery = std::chrono::seconds(1);

std::string ParentDir(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CanCreateBeside(const std::string& path) { return ::access(ParentDir(path).c_str(), W_OK) == 0; }

bool IsEmptyOrMissing(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0);
}

// A journal file that was not there before this store looked, and holds nothing of
// anyone's, is removed: a store that cannot be written leaves no files behind.
void RemoveIfMade(const std::string& path, bool wasThere, bool onlyIfEmpty) {
    struct stat st;
    if (wasThere || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (!onlyIfEmpty || st.st_size == 0) ::unlink(path.c_str());
}

// The path as an SQLite URI, so that options can follow it.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// What SQLite counts up whenever another connection commits to the file (through a
// prepared PRAGMA data_version); -1 if unknown.
std::int64_t DataVersion(sqlite3_stmt* stmt) {
    std::int64_t version = -1;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int64(stmt, 0);
    if (stmt) sqlite3_reset(stmt);
    return version;
}

// The keys read or written that a store keeps; past it, what it knew is forgotten and
// read again when asked. The game uses a few hundred keys.
constexpr std::size_t kMaxKnown = 4096;

// The number a stored value stands for. Only a number is a value; text or blobs here
// are damage and read as 0. A fraction keeps its truth: 0.5 is not zero, so it must
// not read as 0.
std::int64_t ValueOf(sqlite3_stmt* stmt, int column) {
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(stmt, column);
    if (type != SQLITE_FLOAT) return 0;
    const double real = sqlite3_column_double(stmt, column);
    const std::int64_t value = sqlite3_column_int64(stmt, column);
    if (value == 0 && real != 0) return real > 0 ? 1 : -1;
    return value;
}

// The key's row through `select` (SELECT value ... WHERE key = ?): SQLITE_ROW with
// `value` and whether it is stored as a whole number, SQLITE_DONE when there is none,
// or the error.
int ReadOne(sqlite3_stmt* select, std::string_view key, std::int64_t& value, bool& whole) {
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        value = ValueOf(select, 0);
        whole = sqlite3_column_type(select, 0) == SQLITE_INTEGER;
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return rc;
}

// Steps `stmt` again while another connection holds the lock SQLite needs, until
// `deadline`: SQLite answers some conflicts at once, without its busy wait (two
// copies making the same new store both want to switch it to WAL, say).
int StepUntil(sqlite3_stmt* stmt, std::chrono::steady_clock::time_point deadline) {
    int rc = sqlite3_step(stmt);
    while ((rc & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
        sqlite3_reset(stmt);
        ::usleep(1000);
        rc = sqlite3_step(stmt);
    }
    return rc;
}

// Runs each statement of `sql` in turn, each asking again as StepUntil() does.
int ExecUntil(sqlite3* db, const char* sql, std::chrono::steady_clock::time_point deadline) {
    while (sql && *sql) {
        sqlite3_stmt* stmt = nullptr;
        const char* rest = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, &rest);
        while ((rc & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
            ::usleep(1000);
            rc = sqlite3_prepare_v2(db, sql, -1, &stmt, &rest);
        }
        if (rc != SQLITE_OK) return rc;
        if (stmt) {
            do rc = StepUntil(stmt, deadline);
            while (rc == SQLITE_ROW);
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) return rc;
        }
        sql = rest;
    }
    return SQLITE_OK;
}

// Steps a statement that returns no rows and makes it reusable.
int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

}  // namespace

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqlitePrefStore::SqlitePrefStore(std::string path, ErrorLog& log, PathFrom from)
    : path_(std::move(path)), log_(log), from_(from) {}

SqlitePrefStore::~SqlitePrefStore() = default;

Status SqlitePrefStore::Open() {
    if (!opened_) {
        opened_ = true;
        OpenNow(kBusyMillis);
    }
    if (db_) return {};
    return Error{"prefs: " + path_, unavailable_};
}

namespace {
// Why the file at `path` is not the player's store to open, or nothing: a device,
// a FIFO or a folder is refused before SQLite leaves its journal files beside it.
std::optional<std::string> ForeignFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // made new
    if (S_ISDIR(st.st_mode)) return "is a folder, not a preference store";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device or a pipe), not a preference store";
    return std::nullopt;
}

// Whether a regular file that is not empty lacks the header every SQLite database
// starts with: such a file is someone's document, not a damaged store.
bool IsNotSqlite(const std::string& path) {
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;  // missing, or SQLite says why below
    char head[sizeof kHeader];
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<std::size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    return got > 0 && (got < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0);
}
}  // namespace

bool SqlitePrefStore::OpenNow(int busyMillis) {
    if (path_ != kMemoryPath)
        if (const auto foreign = ForeignFile(path_)) {
            Close();
            failing_ = true;
            waitingForLock_ = false;
            known_.clear();
            unavailable_ = "the file " + *foreign;
            log_.Error("prefs: " + path_ + " " + *foreign +
                       "; preferences are kept in memory only and will not be saved (name another file with --prefs)");
            return false;
        }
    if (path_ != kMemoryPath && from_ == PathFrom::Player && IsNotSqlite(path_)) {
        Close();
        failing_ = true;
        waitingForLock_ = false;
        known_.clear();
        unavailable_ = "the file is not a preference store";
        log_.Error("prefs: " + path_ +
                   " is not a preference store (not an SQLite database); it is left as it is, and preferences are "
                   "kept in memory only and will not be saved (name another file with --prefs)");
        return false;
    }
    // Journal files SQLite makes only to read a store it cannot write are removed again.
    const bool hadWal = Exists(path_ + "-wal"), hadShm = Exists(path_ + "-shm");
    std::string why;
    Attempt attempt = TryOpen(busyMillis, Access::ReadWrite, why);
    Access access = Access::ReadWrite;
    if (attempt == Attempt::ReadOnly) {
        const std::string writeWhy = WhyNotWritable(why);
        Close();
        access = Access::ReadOnly;
        attempt = TryOpen(busyMillis, access, why);
        if (attempt == Attempt::Ok) why = writeWhy;
    }
    if (attempt == Attempt::NotAStore) {
        // Closing normally would checkpoint the -wal into the damaged file and delete
        // it; keep both as found for whoever looks at them later.
        if (db_) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
        if (const Result<std::string> movedTo = MoveAside()) {
            log_.Error("prefs: " + path_ + " is not a usable preference store (" + why + "); moved it to " + *movedTo +
                       " and started with empty preferences");
            access = Access::ReadWrite;
            attempt = TryOpen(busyMillis, access, why);
            // A fresh file that still fails is not the file's fault: nothing more to move.
            if (attempt == Attempt::NotAStore || attempt == Attempt::ReadOnly) attempt = Attempt::CannotOpen;
        } else {
            why += "; could not move it aside: " + movedTo.Message();
            attempt = Attempt::CannotOpen;
        }
    }
    if (attempt == Attempt::Ok && access == Access::ReadWrite) {
        if (waitingForLock_) failing_ = false;  // a failure from here on is news again
        waitingForLock_ = false;
        return true;
    }

    Close();
    failing_ = true;  // logged here; frames stay quiet, Flush() still reports each save
    if (attempt == Attempt::Ok) {
        // Loaded, so Continue works; but nothing can be saved over it.
        RemoveIfMade(path_ + "-wal", hadWal, true);
        RemoveIfMade(path_ + "-shm", hadShm, false);
        unavailable_ = why;
        log_.Error("prefs: " + path_ + " cannot be written (" + why + "); its " + std::to_string(known_.size()) +
                   " value(s) are loaded, but saves will fail");
        return false;
    }
    if (attempt == Attempt::Busy) {
        // Another program holds the store for now: keep asking, rather than giving up
        // on saving for the whole session.
        unavailable_ = "the store is locked by another program (" + why + ")";
        if (!waitingForLock_) log_.Error("prefs: " + path_ + " is locked by another program (" + why + "); will retry");
        waitingForLock_ = true;
        nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
        return false;
    }
    waitingForLock_ = false;
    known_.clear();
    unavailable_ = "the store could not be opened";
    log_.Error("prefs: cannot open " + path_ + " (" + why +
               "); preferences are kept in memory only and will not be saved");
    return false;
}

SqlitePrefStore::Attempt SqlitePrefStore::TryOpen(int busyMillis, Access access, std::string& why) {
    const bool inMemory = path_ == kMemoryPath;
    const bool readOnly = access == Access::ReadOnly;
    if (!inMemory && !readOnly) {
        Status made = MakeParentDirs(path_);
        if (made) made = CreateIfMissing(path_);
        if (!made) {
            why = made.Message();
            return Attempt::CannotOpen;
        }
    }

    // Read-only: as SQLite can, sharing the journal files when they exist or can be
    // made; when neither, and no -wal holds anything, the file alone is the whole store.
    const bool immutable =
        readOnly && !CanCreateBeside(path_) && !Exists(path_ + "-shm") && IsEmptyOrMissing(path_ + "-wal");
    const std::string name = readOnly ? FileUri(path_) + (immutable ? "?immutable=1" : "?mode=ro") : path_;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    // Any failure: NOTADB/CORRUPT blame the file, BUSY another program, READONLY (and a
    // store that can be opened but not read, which is SQLite's journal files) the place.
    auto failed = [&](int rc) {
        why = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
        const int primary = rc & 0xff;
        if (IsNotAStore(rc)) return Attempt::NotAStore;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Attempt::Busy;
        if (!readOnly && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) return Attempt::ReadOnly;
        return Attempt::CannotOpen;
    };
    if (openRc != SQLITE_OK) {
        why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc);
        return IsNotAStore(openRc) ? Attempt::NotAStore : Attempt::CannotOpen;
    }
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    // Other instances of the game commit in well under a millisecond: wait for them
    // rather than fail with "database is locked".
    SetWait(busyMillis, busyMillis);
    // Making the store (the check, the WAL switch, the table) waits as a save does
    // for another copy of the game that is making it at the same moment.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMillis > 0 ? kSaveWaitMillis : 0);

    auto prepare = [&](const char* sql, StmtPtr& out) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return rc;
    };

    // Check the file before anything writes to it, so a damaged one is moved aside as found.
    StmtPtr check;
    int rc = prepare("PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return failed(rc);
    rc = StepUntil(check.get(), deadline);
    if (rc != SQLITE_ROW) return failed(rc);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::strcmp(verdict, "ok") != 0) {
        why = std::string("integrity check failed: ") + (verdict ? verdict : "no answer");
        return Attempt::NotAStore;
    }
    check.reset();

    const Attempt schema = CheckSchema(why);
    if (schema != Attempt::Ok) return schema;

    if (!readOnly) {
        // A file SQLite could open only for reading: no write below would succeed.
        if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
            why = "attempt to write a readonly database";
            return Attempt::ReadOnly;
        }
        // WAL with FULL sync: a commit is one append and one fsync, and durable once it returns.
        // (An in-memory database answers "memory" and ignores both, which is fine.)
        rc = ExecUntil(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", deadline);
        if (rc != SQLITE_OK) return failed(rc);
        rc = ExecUntil(db, kCreateTableSql, deadline);
        if (rc != SQLITE_OK) return failed(rc);

        if ((rc = prepare("BEGIN IMMEDIATE", begin_)) != SQLITE_OK ||
            (rc = prepare(UpsertSql(1).c_str(), upsertOne_)) != SQLITE_OK ||
            (rc = prepare(UpsertSql(kBatchRows).c_str(), upsertMany_)) != SQLITE_OK ||
            (rc = prepare("COMMIT", commit_)) != SQLITE_OK || (rc = prepare("ROLLBACK", rollback_)) != SQLITE_OK) {
            return failed(rc);
        }
        // Taking the write lock is what a save does first; a store whose journal files
        // cannot be written (a -shm that is a folder, say) fails here and not at the
        // first save. Another writer holding it is fine: saves wait for it.
        if (!inMemory) {
            rc = Run(begin_.get());
            if (rc == SQLITE_DONE) {
                Run(rollback_.get());
            } else if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN) {
                return failed(rc);
            }
        }
    }

    if (!readOnly) {
        // Rows are read when the game asks for them: a store with millions of keys
        // (another program's, or damage) costs only the keys the game uses.
        if ((rc = prepare("SELECT value FROM prefs WHERE key = ?", selectOne_)) != SQLITE_OK ||
            (rc = prepare("PRAGMA data_version", dataVersionOf_)) != SQLITE_OK)
            return failed(rc);
        known_.clear();
        dataVersion_ = -1;
        return Attempt::Ok;
    }

    // A store that cannot be written is closed once loaded, and the game reads it from
    // memory: every row is loaded now.
    StmtPtr load;
    if ((rc = prepare("SELECT key, value FROM prefs", load)) != SQLITE_OK) {
        // A store that was empty holds no table yet, which a reader cannot make.
        if (std::strstr(sqlite3_errmsg(db), "no such table")) {
            known_.clear();
            return Attempt::Ok;
        }
        return failed(rc);
    }
    Known rows;
    while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(load.get(), 0));
        if (!key) continue;
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(load.get(), 0));
        rows.insert_or_assign(std::string(key, size), ValueOf(load.get(), 1));
    }
    if (rc != SQLITE_DONE) return failed(rc);
    known_ = std::move(rows);
    return Attempt::Ok;
}

// An empty database becomes ours. Anything in it that this game did not make (other
// tables, a trigger that rewrites saves, a view, an index) means it belongs to
// something else, or was tampered with: it is not written into.
SqlitePrefStore::Attempt SqlitePrefStore::CheckSchema(std::string& why) {
    sqlite3* db = db_.get();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &raw, nullptr);
    StmtPtr objects(raw);
    std::string stranger;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(objects.get())) != SQLITE_ROW) break;
        auto text = [&](int column) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), column));
            return t ? std::string(t) : std::string();
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        const bool nullSql = sqlite3_column_type(objects.get(), 2) == SQLITE_NULL;
        if (type == "table" && name == "prefs") {
            if (sql != kTableSql && sql != kOldTableSql) {
                why = "wrong schema: table prefs is not the one this game makes";
                return Attempt::NotAStore;
            }
        } else if (type == "index" && name == "sqlite_autoindex_prefs_1" && nullSql) {
            // The key's own index, in stores made before the table lost its rowid.
        } else if (stranger.empty()) {
            stranger = type + " " + name;
        }
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return IsNotAStore(rc) ? Attempt::NotAStore : Attempt::CannotOpen;
    }
    if (!stranger.empty()) {
        why = "wrong schema: " + stranger + " was not made by this game";
        return Attempt::NotAStore;
    }
    return Attempt::Ok;  // with no prefs table: an empty database, which becomes ours
}

// Moves the file and its -wal/-shm to PATH.corrupt-<unix time>[.N] with the same
// suffixes, picking a name none of the three already uses. This store is the only
// writer of its directory, so checking before renaming is enough.
Result<std::string> SqlitePrefStore::MoveAside() const {
    const std::string stamp = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    constexpr const char* kSuffixes[] = {"", "-wal", "-shm"};
    for (int n = 0; n < 1000; ++n) {
        const std::string base = n == 0 ? stamp : stamp + "." + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kSuffixes) taken = taken || Exists(base + suffix);
        if (taken) continue;
        // The database first: if it cannot move, nothing has been separated from it.
        for (const char* suffix : kSuffixes) {
            const std::string from = path_ + suffix;
            if (!Exists(from)) continue;
            if (std::rename(from.c_str(), (base + suffix).c_str()) != 0)
                return Error{"", ErrnoText("cannot rename", from)};
        }
        return base;
    }
    return Error{"", "no free name next to " + path_};
}

// Says what keeps SQLite from writing the store, in words a player can act on;
// SQLite itself only says "readonly database".
std::string SqlitePrefStore::WhyNotWritable(const std::string& sqliteWhy) const {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string file = path_ + suffix;
        struct stat st;
        if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return file + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file") +
                   ", where SQLite keeps a file of the store; remove it";
        }
    }
    if (::access(path_.c_str(), W_OK) != 0) return "the file is read-only: " + std::string(std::strerror(errno));
    const std::string dir = ParentDir(path_);
    if (::access(dir.c_str(), W_OK) != 0) return "its folder " + dir + " is read-only: " + std::strerror(errno);
    return sqliteWhy;
}

void SqlitePrefStore::SetWait(int busyMillis, int commitMillis) {
    waitMillis_ = commitMillis;
    if (db_) sqlite3_busy_timeout(db_.get(), busyMillis);
}

void SqlitePrefStore::Close() {
    begin_.reset();
    upsertOne_.reset();
    upsertMany_.reset();
    commit_.reset();
    rollback_.reset();
    selectOne_.reset();
    dataVersionOf_.reset();
    db_.reset();
    dataVersion_ = -1;  // counted per connection
}

Status SqlitePrefStore::Commit() {
    if (!db_) return Error{"", unavailable_};
    if (pending_.empty() && restated_.empty()) return {};

    sqlite3* db = db_.get();
    // SQLite answers some lock conflicts at once, without its busy wait (one to avoid
    // a deadlock, say), and its wait may run out behind a slow sync: keep asking for as
    // long as this commit may wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis_);
    int rc = Run(begin_.get());
    while ((rc & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
        ::usleep(1000);
        rc = Run(begin_.get());
    }
    // Another instance may have saved since this one last looked, which makes what it
    // knows stale: a key skipped as unchanged may hold the other save's value on disk.
    // Inside the transaction the disk cannot move, so look at each such key there and
    // write every one this save set that the disk does not already hold as a number.
    Values merged;
    bool stale = false;
    std::int64_t version = -1;
    const Values* toWrite = &pending_;
    if (rc == SQLITE_DONE) {
        version = DataVersion(dataVersionOf_.get());
        stale = version < 0 || version != dataVersion_;
        if ((stale || restatedStale_) && !restated_.empty()) {
            merged = pending_;
            for (const auto& [key, value] : restated_) {
                std::int64_t onDisk = 0;
                bool whole = false;
                const int read = ReadOne(selectOne_.get(), key, onDisk, whole);
                if (read != SQLITE_ROW || !whole || onDisk != value) merged.emplace(key, value);
            }
            toWrite = &merged;
        }
    }
    auto it = toWrite->begin();
    std::size_t left = toWrite->size();
    while (rc == SQLITE_DONE && left > 0) {
        const int rows = left >= kBatchRows ? kBatchRows : 1;
        sqlite3_stmt* upsert = rows == 1 ? upsertOne_.get() : upsertMany_.get();
        for (int row = 0; row < rows; ++row, ++it) {
            sqlite3_bind_text(upsert, 2 * row + 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 2 * row + 2, it->second);
        }
        left -= static_cast<std::size_t>(rows);
        if ((rc = sqlite3_step(upsert)) == SQLITE_DONE) sqlite3_reset(upsert);
    }
    if (rc == SQLITE_DONE) rc = sqlite3_step(commit_.get());
    if (rc != SQLITE_DONE) {
        const Error failed{"", sqlite3_errmsg(db)};  // before the resets and rollback replace it
        sqlite3_reset(upsertOne_.get());
        sqlite3_reset(upsertMany_.get());
        sqlite3_reset(commit_.get());
        if (!sqlite3_get_autocommit(db)) Run(rollback_.get());
        return failed;
    }
    sqlite3_reset(commit_.get());

    if (stale) {
        known_.clear();
        dataVersion_ = version;
    }
    // What was written is known from now on, as far as the cache goes. Both maps are
    // sorted, so each key usually lands right at the hint.
    auto hint = known_.begin();
    for (const auto& [key, value] : *toWrite) {
        if (known_.size() >= kMaxKnown) {
            if (auto k = known_.find(key); k != known_.end()) k->second = value;
            continue;
        }
        hint = std::next(known_.insert_or_assign(hint, key, value));
    }
    pending_.clear();
    restated_.clear();
    restatedStale_ = false;
    return {};
}

void SqlitePrefStore::CommitPending() {
    // A store locked at start is asked for again now and then, without waiting: the
    // frame must not stall for another program.
    if (waitingForLock_ && std::chrono::steady_clock::now() >= nextRetry_) OpenNow(0);
    // A frame that only set values back to what they were has nothing to write: only a
    // save looks at the disk for them, so a still frame costs no disk access.
    if (pending_.empty()) {
        restated_.clear();
        return;
    }
    // Once failing, retries do not wait either; the first try waits as a save does.
    SetWait(failing_ ? 0 : kBusyMillis, failing_ ? 0 : kBusyMillis);
    const Status committed = Commit();
    if (committed) {
        failing_ = false;
        return;
    }
    if (!failing_) {
        log_.Error("prefs: could not save " + std::to_string(pending_.size()) + " value(s) to " + path_ + ": " +
                   committed.Message() + "; will retry");
    }
    failing_ = true;
}

bool SqlitePrefStore::Flush() {
    // A save is worth a wait: for a lock held since start, and for another writer.
    if (waitingForLock_) OpenNow(kBusyMillis);
    SetWait(kBusyMillis, kSaveWaitMillis);
    const Status committed = Commit();
    if (committed) {
        failing_ = false;
        return true;
    }
    failing_ = true;
    log_.Error("prefs: save to " + path_ + " failed: " + committed.Message());
    return false;
}

void SqlitePrefStore::CheckDataVersion() const {
    const std::int64_t version = DataVersion(dataVersionOf_.get());
    if (version >= 0 && version == dataVersion_) return;
    // Another instance saved: forget what was read before, and have the next save
    // check on disk the keys that were judged unchanged against it.
    known_.clear();
    dataVersion_ = version;
    if (!restated_.empty()) restatedStale_ = true;
}

std::optional<std::int64_t> SqlitePrefStore::Stored(std::string_view key) const {
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    // Without a database what is known is all there is (a read-only store was loaded whole).
    if (!db_) return std::nullopt;
    CheckDataVersion();
    std::int64_t value = 0;
    bool whole = false;
    const int rc = ReadOne(selectOne_.get(), key, value, whole);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Damage the open's check did not see, or a failing disk: the key reads as
        // missing and is asked for again next time; said once until a read works.
        if (!readFailing_)
            log_.Error("prefs: cannot read " + std::string(key) + " from " + path_ + ": " + sqlite3_errmsg(db_.get()));
        readFailing_ = true;
        return std::nullopt;
    }
    readFailing_ = false;
    std::optional<std::int64_t> stored;
    if (rc == SQLITE_ROW) stored = value;
    if (known_.size() >= kMaxKnown) known_.clear();
    known_.emplace(std::string(key), stored);
    return stored;
}

std::int64_t SqlitePrefStore::GetInt(std::string_view key, std::int64_t defaultValue) const {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    return Stored(key).value_or(defaultValue);
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
    return pending_.find(key) != pending_.end() || Stored(key).has_value();
}

void SqlitePrefStore::SetInt(std::string_view key, std::int64_t value) {
    // Writing back what is already stored is no change: skip it so a frame that sets an
    // unchanged value every tick does not pay for a commit.
    // It is still remembered: the cache may be stale, and a save checks it on disk.
    if (const auto stored = Stored(key); stored && *stored == value) {
        if (auto p = pending_.find(key); p != pending_.end()) pending_.erase(p);
        if (auto r = restated_.lower_bound(key); r == restated_.end() || r->first != key)
            restated_.emplace_hint(r, std::string(key), value);
        return;
    }
    if (auto r = restated_.find(key); r != restated_.end()) restated_.erase(r);
    if (auto it = pending_.lower_bound(key); it != pending_.end() && it->first == key) {
        it->second = value;
    } else {
        pending_.emplace_hint(it, std::string(key), value);
    }
}

std::vector<std::pair<std::string, std::int64_t>> SqlitePrefStore::All() const {
    // Every row: from the disk in one statement when there is a database (the whole
    // table is asked for, so it is read, and not kept), else what is known.
    std::vector<std::pair<std::string, std::int64_t>> stored;
    if (db_) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM prefs ORDER BY key", -1, &raw, nullptr);
        StmtPtr scan(raw);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(scan.get())) != SQLITE_ROW) break;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan.get(), 0));
            if (!key) continue;
            stored.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(scan.get(), 0))),
                                ValueOf(scan.get(), 1));
        }
        if (rc != SQLITE_DONE) log_.Error("prefs: cannot read " + path_ + ": " + sqlite3_errmsg(db_.get()));
    } else {
        for (const auto& [key, value] : known_)
            if (value) stored.emplace_back(key, *value);
    }
    // Both are sorted: merge them, the pending value winning on a shared key.
    std::vector<std::pair<std::string, std::int64_t>> out;
    out.reserve(stored.size() + pending_.size());
    auto c = stored.begin();
    auto p = pending_.begin();
    while (c != stored.end() || p != pending_.end()) {
        if (p == pending_.end() || (c != stored.end() && c->first < p->first)) {
            out.emplace_back(std::move(*c++));
        } else {
            if (c != stored.end() && c->first == p->first) ++c;
            out.emplace_back(*p++);
        }
    }
    return out;
}

}  // namespace kh
