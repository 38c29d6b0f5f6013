#include "game/audio/SoundEffects.h"

#include <utility>

namespace {
// Until the audio manager plays them, the numbers are only recorded.
std::vector<int> played;
}  // namespace

void PlaySoundEffect(int n) { played.push_back(n); }

std::vector<int> TakePlayedSoundEffects() { return std::exchange(played, {}); }
