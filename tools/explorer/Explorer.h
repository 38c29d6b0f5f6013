#pragma once
// Plays a room headless through taps on whatever is on screen and searches every
// state a player can reach, breadth first from a new game. A state is what a tap
// can change: the progress flags and each object's activity, position and picture.
// Box digits are left out of it (any code can be dialled from any digits); instead
// each box's answer button is also pressed once per code found for that box.
#include "tools/explorer/Options.h"
#include "tools/explorer/Report.h"

namespace explorer {

Report Explore(const Options& options);

}  // namespace explorer
