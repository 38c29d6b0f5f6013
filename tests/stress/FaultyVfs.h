#pragma once
// A file layer for SQLite that passes everything to the "unix" one, except that it
// can fail the Nth write or sync from the moment it is armed: once, or that one and
// every later one (a disk that filled up, a device that went bad); or cut the power
// at the Nth write or sync, as SQLite's own crash tests do. Installed as the default
// only by the tests that use it.
#include <sqlite3.h>

#include <climits>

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

    // Power cuts. From ArmPowerCut() on, the layer keeps apart, for each database and
    // -wal file, what it was given since its last sync (what the disk had at arming
    // counts as synced). At the `nth` write or sync of those files, counted together
    // in order, the power goes: that call and every later write, sync, truncation or
    // deletion fails and changes nothing. PowerOn() then puts each file as the disk
    // holds it after the cut, for the next start to find.
    enum class Landing {
        Nothing,  // nothing written since the last sync reached the disk
        // everything written before the cut reached it, and the write being made when
        // it came only in part: its last 512-byte sector is torn half way (at a sync:
        // every write before it landed, but the sync never returned)
        TornEnd,
    };
    static void ArmPowerCut(int nth, Landing landing);
    // Writes and syncs of database and -wal files since ArmPowerCut(); arm with
    // kNever to count the positions of an operation.
    static constexpr int kNever = INT_MAX;
    static int PowerOps();
    static bool PowerIsOut();
    // Cuts the power now, between two calls (as armed: Nothing or TornEnd, which
    // then lets every unsynced write land whole).
    static void CutPower();
    // Every file must be closed. Rewrites them as the disk holds them (when the power
    // went out) and ends the power-cut mode.
    static void PowerOn();
};

}  // namespace stress
