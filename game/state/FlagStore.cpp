/*
 * Keeps each flag as one integer preference; Save and Load both build its name through Key, so
 * they agree on every index.
 */
#include "game/state/FlagStore.h"

#include <cstdio>

#include "platform/PrefStore.h"

namespace game {

namespace FlagStore {

std::string Key(const char* prefix, int index) {
    // snprintf cuts a key longer than 31 characters rather than overrunning the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, index);
    return buffer;
}

// Sized from the current array, so a length set by a scene survives the reset.
void Reset(std::vector<bool>& flags) { flags = std::vector<bool>(flags.size(), false); }

bool Save(const std::vector<bool>& flags, const char* prefix) {
    kh::PrefStore& prefs = kh::Prefs();
    for (std::size_t i = 0; i < flags.size(); ++i) prefs.SetInt(Key(prefix, static_cast<int>(i)), flags[i] ? 1 : 0);
    // The store writes the error line itself when the flush fails.
    return prefs.Flush();
}

void Load(std::vector<bool>& flags, const char* prefix) {
    const kh::PrefStore& prefs = kh::Prefs();
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = prefs.GetInt(Key(prefix, static_cast<int>(i)), 0) != 0;
}

}  // namespace FlagStore

}  // namespace game
