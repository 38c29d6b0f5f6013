#pragma once
// The persistent preference store: key -> integer.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh {

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // A missing key reads as `defaultValue`. Reads see writes not yet committed.
    virtual std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Buffered until the end of the frame (or the next Flush).
    virtual void SetInt(std::string_view key, std::int64_t value) = 0;
    // Commits everything written so far in one transaction and waits for the disk.
    // True only when the data is durable; on failure the values stay buffered.
    virtual bool Flush() = 0;
    // Every stored key with its value (committed and pending), sorted by key.
    virtual std::vector<std::pair<std::string, std::int64_t>> All() const = 0;
    // Tells `done` once whether the last Flush() that returned true is kept. A platform
    // whose storage reports it later (a browser's) tells it then, between frames and
    // never while a frame runs; elsewhere Flush() has already waited for the disk, and
    // `done(true)` runs at once.
    virtual void WhenStored(std::function<void(bool stored)> done) { done(true); }
};

// The store of the engine running on this thread.
PrefStore& Prefs();

}  // namespace kh
