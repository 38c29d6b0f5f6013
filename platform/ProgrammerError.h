#pragma once
#include <stdexcept>

namespace kh {

// A fault in the program itself (not in data): registering a name twice, invoking
// a method that was never registered, reading the value of a failed result.
class ProgrammerError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace kh
