#pragma once
// What the player sets in the music window, kept in the game's store under keys of
// their own: written when changed, read when a scene starts. They are settings, not
// progress: the room's Save never writes them and they never make progress unsaved.
#include <optional>

namespace game::player {

inline constexpr const char* kMusicVolumeKey = "musicVolume";  // the volume in thousandths
inline constexpr const char* kRoomWordsKey = "roomWords";      // 1 (or missing): the room says its words

// The volume the player chose last, if any, within 0..1.
std::optional<float> MusicVolume();
void SetMusicVolume(float volume);

// Whether the room says its words on taps (why a spot refuses, an item's name).
bool RoomWords();
void SetRoomWords(bool on);

}  // namespace game::player
