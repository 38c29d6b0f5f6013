#pragma once
// Saves that survive the browser: the preference store's SQLite file lives in
// /save, an IndexedDB-backed folder the page mounts and fills before the game
// starts (pre.js). After a frame that wrote to it, the folder is copied to
// IndexedDB in one transaction, so a reload or a closed tab in the middle of a
// save leaves the old save or the new one, never a mix; one copy runs at a time
// and writes made meanwhile go in the next. A failed copy is said on the page.
namespace kh::web {

inline constexpr const char* kSaveFolder = "/save";
inline constexpr const char* kStorePath = "/save/prefs.sqlite3";

// True when the page could not open the browser's storage: play goes on, unsaved.
bool StorageRefused();
// Starts copying the save folder to the browser's storage if anything in it changed.
void PersistIfChanged();

}  // namespace kh::web
