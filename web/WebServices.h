#pragma once
// The phone's services as the browser gives them: network reachability from
// navigator.onLine (its online/offline events wake the game), links opened in a new
// tab without access to this page, the system language from the browser's first
// language, and the page's own lifecycle (hidden/shown, the back button) delivered
// as the window's events.
#include <string>

#include "engine/Services.h"

namespace kh::web {

// What the engine is built on in the browser: the saves in SQLite in the page's
// IndexedDB-backed folder (web/WebSaves.h) and the simulated ad network (none
// with `simulatedAds` false, as a script's "--ads none" asks); the front end sets
// the sound.
kh::Services PageServices(bool simulatedAds = true);

// True while the browser says it is online.
bool NetworkReachable();
// Opens http and https URLs in a new tab, with no opener; false for anything else.
bool OpenUrl(const std::string& url);
// The browser's first language, e.g. "ja-JP"; empty when it names none.
std::string FirstLanguage();
// Listens to the page: input, visibility, the network and the back button wake the
// loop (keyhole_wake), hidden/shown and back arrive through keyhole_page_visible and
// keyhole_back. A history entry is added so that back stays on the page.
void ListenToPage();
// The game has ended: the page says so and offers to start again.
void ShowEnded();
// The game stopped on a fault of its code: the page says so, with the reason.
void ShowStopped(const std::string& why);

}  // namespace kh::web
