/*
 * Stands between SQLite and the "unix" VFS, forwarding calls while it counts writes and syncs,
 * fails chosen ones or plays out a power cut. Open places the real layer's file behind its own and
 * attaches a method table, so later calls on that file come through here too. In the power-cut
 * mode the real files still receive writes until the cut, while a record per path keeps the last
 * synced image and the changes since. The order is ArmPowerCut, the work under test, closing the
 * files, then PowerOn, which builds the surviving contents from those records and overwrites the
 * real files. All this state is global, shared by every connection.
 */
#include "tests/stress/FaultyVfs.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace stress {
namespace {

// The counters run whether or not a fault is armed; arming or disarming replaces the whole struct
// and so restarts them at zero.
struct Fault {
    bool armed = false;
    FaultyVfs::Op op = FaultyVfs::Op::Write;
    int nth = 0;
    bool persistent = false;
    int rc = SQLITE_OK;
    int writes = 0, syncs = 0, injected = 0;
} fault;

// ---- Power cuts: what each database and -wal file holds on the disk ----

struct Change {
    // When set, `at` is the new size and `bytes` stays empty.
    bool truncate = false;
    sqlite3_int64 at = 0;  // where the bytes go, or the size cut to
    std::string bytes;
};

// Outlives its handles: a closed file keeps its record, because PowerOn needs it when everything
// is closed.
struct Tracked {
    std::vector<sqlite3_file*> open;  // the real layer's handles, while open
    bool exists = false;              // on the disk as last synced
    std::string durable;              // its contents as last synced
    std::vector<Change> unsynced;     // given since, in order
};

// `armed` stays true after the cut and `out` is what makes calls fail. `ops` counts writes and
// syncs of tracked files together, so one `nth` can land on either kind.
struct Power {
    bool armed = false;
    bool out = false;
    int nth = 0;
    int ops = 0;
    FaultyVfs::Landing landing = FaultyVfs::Landing::Nothing;
    // Compared by address in PowerOn, so it must not outlive the record it points to.
    const Tracked* cutFile = nullptr;
    bool cutAtWrite = false;
    Change inFlight;  // the write the cut came in
} power;

// By path; a node's address is what an open file points to.
std::map<std::string, Tracked> tracked;

// Replays one change on an in-memory image. Order matters: a write followed by a truncation gives
// a different file from the reverse.
void Apply(std::string& content, const Change& c) {
    if (c.truncate) {
        content.resize(static_cast<std::size_t>(c.at));
        return;
    }
    const auto at = static_cast<std::size_t>(c.at);
    // A write past the end fills the gap with zeros: 3 bytes at offset 6 of a 4-byte file give 9
    // bytes, with bytes 4 and 5 zero.
    if (content.size() < at + c.bytes.size()) content.resize(at + c.bytes.size(), '\0');
    std::memcpy(content.data() + at, c.bytes.data(), c.bytes.size());
}

// A write torn by the cut: its whole sectors land but the last, which lands half way.
std::size_t TornLength(std::size_t n) {
    if (n == 0) return 0;
    // The n - 1 keeps a full last sector as the torn one: for n = 4096 this is 3584, and 3584 +
    // 256 = 3840 bytes land. Sectors are counted from the start of the write, not of the file.
    const std::size_t lastSector = (n - 1) / 512 * 512;
    return lastSector + (n - lastSector) / 2;
}

// Takes the real layer's handle, so this read bypasses the shim. A short read is an error code too
// and throws.
std::string ReadAll(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) throw std::runtime_error("cannot size a tracked file");
    std::string content(static_cast<std::size_t>(size), '\0');
    if (size > 0 && f->pMethods->xRead(f, content.data(), static_cast<int>(size), 0) != SQLITE_OK)
        throw std::runtime_error("cannot read a tracked file");
    return content;
}

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;

// Our part of an open file; the real layer's file follows it in the same block.
struct ShimFile {
    // Must stay first: SQLite hands back a pointer to this member, and the methods cast it to the
    // whole ShimFile.
    sqlite3_file base;
    sqlite3_file* inner;
    Tracked* tracked;  // a database or -wal file, else null
};

sqlite3_file* Inner(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->inner;
}

// The file's record, when the power-cut mode keeps one for it.
Tracked* Watched(sqlite3_file* f) {
    return power.armed ? reinterpret_cast<ShimFile*>(f)->tracked : nullptr;
}

// True when this call of `op` is to fail.
bool Fails(FaultyVfs::Op op) {
    // Counted before the armed check, and for every file opened through the shim, tracked or not.
    int& count = op == FaultyVfs::Op::Write ? fault.writes : fault.syncs;
    ++count;
    if (!fault.armed || op != fault.op) return false;
    // With nth = 3, call 3 fails and call 4 passes; with `persistent`, calls 3, 4, 5 and on all
    // fail.
    const bool hit = count == fault.nth || (fault.persistent && count > fault.nth);
    if (hit) ++fault.injected;
    return hit;
}

int Close(sqlite3_file* f) {
    // The handle leaves the record before the real close ends its life. The unsynced changes stay,
    // since closing a file does not sync it.
    if (Tracked* t = reinterpret_cast<ShimFile*>(f)->tracked) std::erase(t->open, Inner(f));
    const int rc = Inner(f)->pMethods->xClose(Inner(f));
    f->pMethods = nullptr;
    return rc;
}
// Reads still work after the cut and see the running file, including writes never synced; the
// disk's version appears only at PowerOn.
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return Inner(f)->pMethods->xRead(Inner(f), buf, n, at);
}
// An injected fault returns first, so such a write neither counts as a power position nor enters
// the record.
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (Fails(FaultyVfs::Op::Write)) return fault.rc;
    if (Tracked* t = Watched(f)) {
        if (power.out) return SQLITE_IOERR_WRITE;
        // Copies the bytes, because SQLite's buffer is only good for the length of this call.
        Change c{false, at, std::string(static_cast<const char*>(buf), static_cast<std::size_t>(n))};
        if (++power.ops == power.nth) {
            // The write in flight is kept apart from `unsynced`, because only part of it may land.
            // It never reaches the real file.
            power = Power{true, true, power.nth, power.ops, power.landing, t, true, std::move(c)};
            return SQLITE_IOERR_WRITE;
        }
        t->unsynced.push_back(std::move(c));
    }
    return Inner(f)->pMethods->xWrite(Inner(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Tracked* t = Watched(f)) {
        if (power.out) return SQLITE_IOERR_TRUNCATE;
        // Recorded in order with the writes but not counted in `ops`, so a cut never falls on a
        // truncation itself.
        t->unsynced.push_back({true, size, {}});
    }
    return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Fails(FaultyVfs::Op::Sync)) return fault.rc;
    Tracked* t = Watched(f);
    if (t) {
        if (power.out) return SQLITE_IOERR_FSYNC;
        if (++power.ops == power.nth) {
            // No write is in flight at a sync, so TornEnd lands the unsynced writes whole and
            // tears nothing.
            power = Power{true, true, power.nth, power.ops, power.landing, t, false, {}};
            return SQLITE_IOERR_FSYNC;
        }
    }
    const int rc = Inner(f)->pMethods->xSync(Inner(f), flags);
    // Only a sync that succeeded moves the changes into the durable image; after a failed one they
    // stay pending and can still be lost.
    if (t && rc == SQLITE_OK) {
        for (const Change& c : t->unsynced) Apply(t->durable, c);
        t->unsynced.clear();
        t->exists = true;
    }
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Inner(f)->pMethods->xFileSize(Inner(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Inner(f)->pMethods->xLock(Inner(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Inner(f)->pMethods->xUnlock(Inner(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Inner(f)->pMethods->xSectorSize(Inner(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Inner(f)->pMethods->xShmBarrier(Inner(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Inner(f)->pMethods->xFetch(Inner(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Inner(f)->pMethods->xUnfetch(Inner(f), at, p);
}

// Entries must follow the field order of sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch methods are present.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<ShimFile*>(file);
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    f->tracked = nullptr;
    const bool watch = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL));
    // Must be asked before xOpen, which may create the file and make the answer always yes.
    const bool existed = watch && ::access(name, F_OK) == 0;
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    // SQLite calls xClose only on files whose methods are set.
    file->pMethods = f->inner->pMethods ? &kMethods : nullptr;
    if (watch && rc == SQLITE_OK) {
        // Records are made even with no cut armed, so that ArmPowerCut can find the files already
        // open.
        auto [it, fresh] = tracked.try_emplace(name);
        Tracked& t = it->second;
        // A file met for the first time holds, as far as the disk goes, what it held
        // before SQLite opened it; one made just now is not on the disk until synced.
        if (power.armed && (fresh || (t.open.empty() && !t.exists && t.unsynced.empty()))) {
            t.exists = existed;
            t.durable = existed ? ReadAll(f->inner) : std::string();
        }
        // Added after the test above, where an empty `open` has to mean that no other handle is on
        // this path.
        t.open.push_back(f->inner);
        f->tracked = &t;
    }
    return rc;
}
// A deletion counts as on the disk at once, whatever `syncDir` says, and takes the pending changes
// with it. It is not a cut position.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (power.armed) {
        if (power.out) return SQLITE_IOERR_DELETE;
        if (auto it = tracked.find(name); it != tracked.end()) {
            it->second.exists = false;
            it->second.durable.clear();
            it->second.unsynced.clear();
        }
    }
    return real->xDelete(real, name, syncDir);
}
// This and the calls below pass `real`, not the shim's pointer, since the real layer expects its
// own VFS object.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    real->xDlError(real, n, out);
}
void (*DlSym(sqlite3_vfs*, void* lib, const char* sym))(void) {
    return real->xDlSym(real, lib, sym);
}
void DlClose(sqlite3_vfs*, void* lib) {
    real->xDlClose(real, lib);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
    return real->xSleep(real, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return real->xGetLastError(real, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    real = sqlite3_vfs_find("unix");
    if (!real) throw std::runtime_error("no unix VFS");
    // The file size asked of SQLite covers both parts, which is what lets Open put the inner file
    // at f + 1. Version 2 includes CurrentTimeInt64 and leaves the last three system-call entries
    // unused.
    shim = sqlite3_vfs{2,
                       static_cast<int>(sizeof(ShimFile)) + real->szOsFile,
                       real->mxPathname,
                       nullptr,
                       "faulty",
                       nullptr,
                       Open,
                       Delete,
                       Access,
                       FullPathname,
                       DlOpen,
                       DlError,
                       DlSym,
                       DlClose,
                       Randomness,
                       Sleep,
                       CurrentTime,
                       GetLastError,
                       CurrentTimeInt64,
                       nullptr,
                       nullptr,
                       nullptr};
    Disarm();
    if (sqlite3_vfs_register(&shim, 1) != SQLITE_OK) throw std::runtime_error("cannot register the faulty VFS");
}

FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&shim);
    // Registering it again with 1 makes "unix" the default once more.
    sqlite3_vfs_register(real, 1);
}

void FaultyVfs::Arm(Op op, int nth, bool persistent, int rc) {
    fault = Fault{true, op, nth, persistent, rc, 0, 0, 0};
}
void FaultyVfs::Disarm() {
    fault = Fault{};
}
int FaultyVfs::Writes() {
    return fault.writes;
}
int FaultyVfs::Syncs() {
    return fault.syncs;
}
int FaultyVfs::Injected() {
    return fault.injected;
}

// Call it before a new store is opened or while an existing one is open: Open takes the baseline
// of files first met later.
void FaultyVfs::ArmPowerCut(int nth, Landing landing) {
    // What the files hold now is on the disk; files nobody has open are forgotten.
    for (auto it = tracked.begin(); it != tracked.end();) {
        Tracked& t = it->second;
        if (t.open.empty()) {
            it = tracked.erase(it);
            continue;
        }
        t.exists = true;
        // Read through the live handle, so writes not yet synced at arming count as durable from
        // here on.
        t.durable = ReadAll(t.open.front());
        t.unsynced.clear();
        ++it;
    }
    power = Power{true, false, nth, 0, landing, nullptr, false, {}};
}
int FaultyVfs::PowerOps() {
    return power.ops;
}
bool FaultyVfs::PowerIsOut() {
    return power.out;
}
// Leaves `cutFile` null, so PowerOn finds no torn write to apply.
void FaultyVfs::CutPower() {
    if (power.armed) power.out = true;
}

void FaultyVfs::PowerOn() {
    for (const auto& [path, t] : tracked) {
        // Checked for every file before any is touched, as rewriting one under an open handle
        // would change it beneath SQLite.
        if (!t.open.empty()) throw std::logic_error("the power came back with " + path + " open");
    }
    // Without a cut the files already hold the right contents, and only the mode ends.
    if (power.out) {
        for (const auto& [path, t] : tracked) {
            std::string content = t.durable;
            bool exists = t.exists;
            if (power.landing == Landing::TornEnd) {
                for (const Change& c : t.unsynced) Apply(content, c);
                // A file never synced still exists if a write or truncation to it landed; under
                // Nothing it is removed below.
                exists = exists || !t.unsynced.empty();
                if (power.cutFile == &t && power.cutAtWrite) {
                    // Goes on last, being the newest change. A 4096-byte write at 8192 puts 3840
                    // bytes there and leaves the rest of that range as it was.
                    Change torn = power.inFlight;
                    torn.bytes.resize(TornLength(torn.bytes.size()));
                    Apply(content, torn);
                    exists = true;
                }
            }
            if (!exists) {
                ::unlink(path.c_str());
                continue;
            }
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            if (!out.good()) throw std::runtime_error("cannot rewrite " + path);
        }
    }
    // Dropped together with `power`, whose `cutFile` points into this map.
    tracked.clear();
    power = Power{};
}

}  // namespace stress
