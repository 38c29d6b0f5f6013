#pragma once
// What the window benchmarks measure, the same way for the game and for the floor
// program: CPU of the whole process (all its threads), peak resident memory and
// the time from main() to the first presented frame.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace bench {

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline void Report(const char* program, const char* mode, const char* backend, double firstFrameMs,
                   double cpuMsPerFrame, long frames, long presented, double peakMiB) {
    std::printf(
        "{\"program\":\"%s\",\"mode\":\"%s\",\"backend\":\"%s\",\"first_frame_ms\":%.1f,\"cpu_ms_per_frame\":%.3f,"
        "\"frames\":%ld,\"presented\":%ld,\"peak_mib\":%.1f}\n",
        program, mode, backend, firstFrameMs, cpuMsPerFrame, frames, presented, peakMiB);
    std::fflush(stdout);
}

}  // namespace bench
