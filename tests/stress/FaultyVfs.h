#pragma once
// A file layer for SQLite that passes everything to the "unix" one, except that it
// can fail the Nth write or sync from the moment it is armed: once, or that one and
// every later one (a disk that filled up, a device that went bad). Installed as the
// default only by the tests that use it.
#include <sqlite3.h>

namespace stress {

class FaultyVfs {
public:
    enum class Op { Write, Sync };

    // Makes the layer SQLite's default until destroyed; "unix" stays reachable by name.
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Counts `op` from now on; the `nth` one (1-based) fails with `rc`, and with
    // `persistent` every one after it too.
    static void Arm(Op op, int nth, bool persistent, int rc);
    static void Disarm();
    // Calls of each kind seen since the last Arm or Disarm.
    static int Writes();
    static int Syncs();
    // Faults returned since the last Arm.
    static int Injected();
};

}  // namespace stress
