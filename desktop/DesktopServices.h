#pragma once
// The services of the desktop build: preferences in SQLite at `prefsPath`
// (":memory:" keeps them in memory only) and the simulated ad network, or with
// `ads` NoAds no ad network at all (what a person playing in the window gets). The window
// adds its own sound; the URL opener and the network probe are the app's to hook
// into the engine's host.
#include <string>

#include "engine/Services.h"

namespace kh {

enum class DesktopAds { Simulated, None };

// `prefsFromPlayer`: the player named the path (--prefs), so a file there that is not a
// store is theirs and is refused rather than replaced.
Services DesktopServices(std::string prefsPath = ":memory:", DesktopAds ads = DesktopAds::Simulated,
                         bool prefsFromPlayer = false);

}  // namespace kh
