#pragma once
// The driver's view of the simulated network: `ads` (the events since the last
// look, or a setting with words after it) and `video ready on|off`.
#include "adsim/AdNetwork.h"
#include "platform/ScriptExtensions.h"

namespace kh {

class Engine;

// The engine's ad service as the simulation it is; a programmer error otherwise.
AdNetwork& SimulatedAds(Engine& engine);

// Adds them to `driver` for `engine`, whose ads must be the simulation.
void RegisterAdCommands(ScriptExtensions& driver, Engine& engine);

}  // namespace kh
