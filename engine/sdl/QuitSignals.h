#pragma once
// SIGTERM and SIGINT for the window. SDL would turn them into a quit event, which
// nobody reads while a frame is busy (a picture being rasterised), so the process
// ignored them until the work ended. Here a signal asks the loop to end after its
// frame, and if the frame is still busy after `grace`, ends the process at once:
// nothing is lost, since the store commits at the end of every frame and a commit
// cut short is rolled back by SQLite.
#include <chrono>

namespace kh {

// Replaces the handlers of SIGTERM and SIGINT (and SIGALRM, for the grace period).
// A second signal ends the process at once.
void InstallQuitSignals(std::chrono::seconds grace = std::chrono::seconds(1));
// A signal to quit arrived; 0 or the signal's number.
int QuitSignal();

}  // namespace kh
