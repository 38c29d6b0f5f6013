#pragma once
// The services of the desktop build: preferences in SQLite at `prefsPath`
// (":memory:" keeps them in memory only) and the simulated ad network. The window
// adds its own sound; the URL opener and the network probe are the app's to hook
// into the engine's host.
#include <string>

#include "engine/Services.h"

namespace kh {

Services DesktopServices(std::string prefsPath = ":memory:");

}  // namespace kh
