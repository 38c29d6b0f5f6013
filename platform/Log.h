#pragma once
// The error log: one line per event, read back by the driver's `log` query and
// printed to standard error by the front ends.
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class ErrorLog {
public:
    virtual ~ErrorLog() = default;
    virtual void Error(std::string_view line) = 0;
};

namespace Log {
// Writes to the log of the engine running on this thread.
void Error(std::string_view line);
}  // namespace Log

}  // namespace kh
