#pragma once
#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace kh {

// Keeps the latest lines for the driver's `log` query and, when asked, echoes them
// to stderr. Hours of play must not grow it: past `Keep()` lines the oldest go and
// are counted; the window, which never asks, keeps none.
class ErrorLogBuffer final : public ErrorLog {
public:
    static constexpr std::size_t kDefaultKeep = 10000;

    explicit ErrorLogBuffer(bool echo = false) : echo_(echo) {}

    void Error(std::string_view line) override {
        if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        lines_.emplace_back(line);
        Trim();
    }
    // Lines written since the last call.
    std::vector<std::string> TakeNew() {
        std::vector<std::string> out(lines_.begin() + static_cast<long>(read_), lines_.end());
        read_ = lines_.size();
        return out;
    }
    // Lines dropped unread since the last call: written while the buffer was full.
    std::size_t TakeDropped() { return std::exchange(dropped_, 0); }
    const std::deque<std::string>& All() const { return lines_; }
    void SetEcho(bool echo) { echo_ = echo; }
    // How many lines are kept at most (0: none); the oldest beyond go now.
    void SetKeep(std::size_t keep) {
        keep_ = keep;
        Trim();
    }

private:
    void Trim() {
        while (lines_.size() > keep_) {
            lines_.pop_front();
            if (read_ > 0)
                --read_;  // already read: nothing is lost
            else
                ++dropped_;
        }
    }

    std::deque<std::string> lines_;
    std::size_t read_ = 0;
    std::size_t keep_ = kDefaultKeep;
    std::size_t dropped_ = 0;
    bool echo_;
};

}  // namespace kh
