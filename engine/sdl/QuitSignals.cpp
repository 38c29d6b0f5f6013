/*
 * Turns the first signal to quit into a flag that QuitSignal() reports, and starts an alarm that
 * ends the process if it is still running when the grace runs out.
 */
#include "engine/sdl/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace kh {
namespace {

volatile std::sig_atomic_t quitSignal = 0;
unsigned graceSeconds = 1;

// Only what is safe in a signal handler: a flag, alarm, write and _exit.
void Say(const char* text) {
    std::size_t n = 0;
    while (text[n]) ++n;
    ssize_t ignored = write(STDERR_FILENO, text, n);
    (void)ignored;
}

void OnQuit(int sig) {
    if (quitSignal) {
        Say("keyhole: a second signal to quit; ending now\n");
        // The status is 128 plus the signal, as shells report it: 143 for SIGTERM (15).
        _exit(128 + sig);
    }
    quitSignal = sig;
    alarm(graceSeconds);
}

void OnGraceOver(int) {
    Say("keyhole: still busy a while after the signal to quit; ending now\n");
    _exit(128 + quitSignal);
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallQuitSignals(std::chrono::seconds grace) {
    // alarm(0) would cancel the alarm, not fire it, so a grace of zero or less becomes 1.
    graceSeconds = static_cast<unsigned>(grace.count() > 0 ? grace.count() : 1);
    // Goes in first: SIGALRM's default action would end the process without the message.
    Handle(SIGALRM, OnGraceOver);
    Handle(SIGTERM, OnQuit);
    Handle(SIGINT, OnQuit);
    Handle(SIGHUP, OnQuit);
}

void IgnoreFileSizeSignal() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGXFSZ, &sa, nullptr);
}

int QuitSignal() {
    return quitSignal;
}

}  // namespace kh
