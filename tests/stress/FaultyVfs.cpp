#include "tests/stress/FaultyVfs.h"

#include <stdexcept>

namespace stress {
namespace {

struct Fault {
    bool armed = false;
    FaultyVfs::Op op = FaultyVfs::Op::Write;
    int nth = 0;
    bool persistent = false;
    int rc = SQLITE_OK;
    int writes = 0, syncs = 0, injected = 0;
} fault;

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;

// Our part of an open file; the real layer's file follows it in the same block.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* Inner(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->inner;
}

// True when this call of `op` is to fail.
bool Fails(FaultyVfs::Op op) {
    int& count = op == FaultyVfs::Op::Write ? fault.writes : fault.syncs;
    ++count;
    if (!fault.armed || op != fault.op) return false;
    const bool hit = count == fault.nth || (fault.persistent && count > fault.nth);
    if (hit) ++fault.injected;
    return hit;
}

int Close(sqlite3_file* f) {
    const int rc = Inner(f)->pMethods->xClose(Inner(f));
    f->pMethods = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return Inner(f)->pMethods->xRead(Inner(f), buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (Fails(FaultyVfs::Op::Write)) return fault.rc;
    return Inner(f)->pMethods->xWrite(Inner(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Fails(FaultyVfs::Op::Sync)) return fault.rc;
    return Inner(f)->pMethods->xSync(Inner(f), flags);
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
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    // SQLite calls xClose only on files whose methods are set.
    file->pMethods = f->inner->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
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

}  // namespace stress
