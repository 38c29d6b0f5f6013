/*
 * Asks the system once in the constructor, then again after every interval on a background thread
 * that publishes the answer through an atomic. The mutex and condition variable serve only to stop
 * that thread: the destructor sets the flag, wakes the wait and joins.
 */
#include "desktop/NetworkProbe.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace kh {

NetworkProbe::NetworkProbe(std::chrono::milliseconds interval) : interval_(interval), reachable_(AskSystem()) {
    probes_ = 1;
    thread_ = std::thread([this] { Loop(); });
}

NetworkProbe::~NetworkProbe() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool NetworkProbe::AskSystem() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // An entry without an address has no family to read, so it is skipped before sa_family is
        // touched.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const int family = i->ifa_addr->sa_family;
        up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}

void NetworkProbe::Loop() {
    std::unique_lock lock(mutex_);
    // A timeout returns false and leads to a probe; a set stop_ returns true and ends the loop at
    // once.
    while (!wake_.wait_for(lock, interval_, [this] { return stop_; })) {
        lock.unlock();
        reachable_.store(AskSystem(), std::memory_order_relaxed);
        probes_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
}

}  // namespace kh
