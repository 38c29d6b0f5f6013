#pragma once
// The driver's fixed frame time, so that a test steps the clock as a script does.
#include "app/Options.h"

namespace test {

inline const float kFrameTime = Options{}.dt;

}  // namespace test
