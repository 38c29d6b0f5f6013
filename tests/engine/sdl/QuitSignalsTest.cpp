// SIGTERM, SIGINT and SIGHUP end the window promptly: between frames the loop ends as if
// closed; in the middle of a frame that does not end, the process ends after the
// grace period instead of waiting for ever. Each case runs the window in a child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/support/FrameTime.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ended {
    int status = -1;
    double afterSignal = 0;  // seconds
};

// Starts the window in a child (`busy`: its next frame never ends), sends `sig`
// once it runs, and waits up to five seconds for the child to end.
Ended SignalWindow(int sig, bool busy) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window without a display
        kh::Engine engine{kh::EngineOptions{.contentDir = KEYHOLE_FIXTURES "/render"}, kh::DesktopServices()};
        kh::CurrentEngine engineScope{engine};
        auto opened = kh::SdlWindow::Open(engine, kh::WindowOptions{});
        if (!opened) _exit(90);
        auto window = std::move(opened).value();
        window->Step(test::kFrameTime);
        if (busy)
            engine.QueueInput([] {
                for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        if (write(ready[1], "r", 1) != 1) _exit(91);
        window->Run();
        _exit(0);
    }
    close(ready[1]);
    char c;
    if (read(ready[0], &c, 1) != 1) return {};
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the loop (or the busy frame)
    const auto sent = Clock::now();
    kill(child, sig);
    Ended e;
    while (Clock::now() - sent < std::chrono::seconds(5)) {
        if (waitpid(child, &e.status, WNOHANG) == child) {
            e.afterSignal = std::chrono::duration<double>(Clock::now() - sent).count();
            return e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &e.status, 0);
    e.status = -1;
    return e;
}

TEST(QuitSignals, BetweenFramesTheLoopEndsAsIfClosed) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const Ended e = SignalWindow(sig, false);
        ASSERT_TRUE(WIFEXITED(e.status)) << "signal " << sig << ": status " << e.status;
        EXPECT_EQ(WEXITSTATUS(e.status), 0) << "signal " << sig;
        EXPECT_LT(e.afterSignal, 0.9) << "before the grace period is over";
    }
}

TEST(QuitSignals, ABusyFrameEndsAfterTheGracePeriod) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const Ended e = SignalWindow(sig, true);
        ASSERT_TRUE(WIFEXITED(e.status)) << "signal " << sig << ": status " << e.status << " (-1: still running)";
        EXPECT_EQ(WEXITSTATUS(e.status), 128 + sig);
        EXPECT_GT(e.afterSignal, 0.9);
        EXPECT_LT(e.afterSignal, 3.0);
    }
}

}  // namespace
