#pragma once
// SIGTERM, SIGINT and SIGHUP (the terminal closed) for the window. SDL would turn them into a quit event, which
// nobody reads while a frame is busy (a picture being rasterised), so the process
// ignored them until the work ended. Here a signal asks the loop to end after its
// frame, and if the frame is still busy after `grace`, ends the process at once:
// nothing is lost, since the store commits at the end of every frame and a commit
// cut short is rolled back by SQLite.
#include <chrono>

namespace kh {

// Replaces the handlers of SIGTERM, SIGINT and SIGHUP (and SIGALRM, for the grace
// period). A second signal ends the process at once.
void InstallQuitSignals(std::chrono::seconds grace = std::chrono::seconds(1));
// A file-size limit (`ulimit -f`) kills a process that writes past it unless SIGXFSZ
// is ignored; ignored, the write fails with EFBIG like a full disk, which every
// writer of the game already handles. Both front ends call this first thing.
void IgnoreFileSizeSignal();
// A signal to quit arrived; 0 or the signal's number.
int QuitSignal();

}  // namespace kh
