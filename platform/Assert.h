#pragma once
// The one check of a promise of the code itself (a name registered twice, a method
// never registered, an engine used where none runs). By default a broken one throws
// kh::ProgrammerError, which no engine boundary contains: the frame, the driver
// script or the test that meets it stops with its message. A port that cannot
// unwind (or wants a report first) puts its own handler in; it must not return.
#include <string>

#include "platform/ProgrammerError.h"

namespace kh {

using AssertHandler = void (*)(const std::string& message);

inline AssertHandler& AssertHandlerSlot() {
    static AssertHandler handler = nullptr;
    return handler;
}

// Puts `handler` in (null: the default), and answers the one it replaced.
inline AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler before = AssertHandlerSlot();
    AssertHandlerSlot() = handler;
    return before;
}

[[noreturn]] inline void AssertFailed(const std::string& message) {
    if (AssertHandler handler = AssertHandlerSlot()) handler(message);
    // A handler that returns has not stopped anything: stop as the default does.
    throw ProgrammerError(message);
}

}  // namespace kh

#define KH_ASSERT(condition, message)                   \
    do {                                                \
        if (!(condition)) ::kh::AssertFailed(message);  \
    } while (false)
