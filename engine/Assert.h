#pragma once
// Programmer errors: a broken promise of the code itself (a method that was never
// registered, an engine used where none runs), not a fault of the player or the
// content. No engine boundary contains one: the frame, the driver script or the
// test that meets it stops with its message.
#include "platform/Registry.h"

#define KH_ASSERT(condition, message)                           \
    do {                                                        \
        if (!(condition)) throw ::kh::ProgrammerError(message); \
    } while (false)
