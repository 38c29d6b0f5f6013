#include "game/audio/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/PrefStore.h"

namespace game::player {

namespace {
constexpr float kScale = 1000;
}

std::optional<float> MusicVolume() {
    const kh::PrefStore& prefs = kh::Prefs();
    if (!prefs.HasKey(kMusicVolumeKey)) return std::nullopt;
    // Whatever the file holds, the volume stays a volume.
    const auto stored = std::clamp<std::int64_t>(prefs.GetInt(kMusicVolumeKey, 0), 0, static_cast<std::int64_t>(kScale));
    return static_cast<float>(stored) / kScale;
}

void SetMusicVolume(float volume) {
    const auto stored = static_cast<std::int64_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kScale));
    kh::PrefStore& prefs = kh::Prefs();
    // The frame's writes are committed at its end: an unchanged value costs no commit.
    if (prefs.HasKey(kMusicVolumeKey) && prefs.GetInt(kMusicVolumeKey, -1) == stored) return;
    prefs.SetInt(kMusicVolumeKey, stored);
}

bool RoomWords() { return kh::Prefs().GetInt(kRoomWordsKey, 1) != 0; }

void SetRoomWords(bool on) {
    if (RoomWords() == on && kh::Prefs().HasKey(kRoomWordsKey)) return;
    kh::Prefs().SetInt(kRoomWordsKey, on ? 1 : 0);
}

}  // namespace game::player
