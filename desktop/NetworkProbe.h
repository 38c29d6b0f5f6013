#pragma once
// Network reachability from the operating system, read on a thread of its own at
// most once a second, so the game's per-frame checks only load an atomic.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kh {

class NetworkProbe {
public:
    explicit NetworkProbe(std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~NetworkProbe();
    NetworkProbe(const NetworkProbe&) = delete;
    NetworkProbe& operator=(const NetworkProbe&) = delete;

    bool Reachable() const { return reachable_.load(std::memory_order_relaxed); }
    int Probes() const { return probes_.load(std::memory_order_relaxed); }

    // Whether an interface other than loopback is up and running with an address.
    static bool AskSystem();

private:
    void Loop();

    std::chrono::milliseconds interval_;
    std::atomic<bool> reachable_;
    std::atomic<int> probes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kh
