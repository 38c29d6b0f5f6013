#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace kh {

// Keeps every line for the driver's `log` query and, when asked, echoes it to stderr.
class ErrorLogBuffer final : public ErrorLog {
public:
    explicit ErrorLogBuffer(bool echo = false) : echo_(echo) {}

    void Error(std::string_view line) override {
        lines_.emplace_back(line);
        if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    // Lines written since the last call.
    std::vector<std::string> TakeNew() {
        std::vector<std::string> out(lines_.begin() + static_cast<long>(read_), lines_.end());
        read_ = lines_.size();
        return out;
    }
    const std::vector<std::string>& All() const { return lines_; }
    void SetEcho(bool echo) { echo_ = echo; }

private:
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    bool echo_;
};

}  // namespace kh
