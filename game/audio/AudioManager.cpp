/*
 * Plays sound effects by number and records those it played until TakePlayed collects them. A
 * request that is switched off, out of range or without a clip returns early and leaves no record.
 */
#include "game/audio/AudioManager.h"

#include <utility>

namespace game {

void AudioManager::PlaySE(int soundNumber) {
    if (!se) return;
    if (soundNumber < 0 || static_cast<std::size_t>(soundNumber) >= clip.size()) return;
    const kh::AudioClip& shot = clip[static_cast<std::size_t>(soundNumber)];
    if (!shot) return;
    AudioSource_SE->PlayOneShot(shot, 1.0f);
    // With 1024 numbers held, the oldest goes before the new one is added, so the record never
    // grows past that.
    if (played_.size() == kPlayedKept) played_.erase(played_.begin());
    played_.push_back(soundNumber);
}

std::vector<int> AudioManager::TakePlayed() {
    return std::exchange(played_, {});
}

kh::Status AudioManager::Validate() const {
    // Only the length is checked: 24 clips are refused and 25 pass, even if some entries are
    // empty. PlaySE skips those.
    if (clip.size() < kSoundCount)
        return kh::Error{"", "clip lists " + std::to_string(clip.size()) +
                                 " clips; the game plays sound effects 0 to " + std::to_string(kSoundCount - 1)};
    const kh::AudioSource* source = AudioSource_SE.Get();
    if (!source) return kh::Error{"", "AudioSource_SE is not set"};
    // The manager outlives its first scene, so its source must travel with it.
    for (const kh::Object* o = &source->Owner(); o; o = o->Parent())
        if (o == &Owner()) return {};
    // Reached when the walk up from the source passed the topmost parent without meeting the
    // manager's object.
    return kh::Error{"", "AudioSource_SE must be on the manager's object or below it"};
}

void AudioManager::Bind(kh::Registry& r) {
    r.Type<AudioManager>("AudioManager")
        .Field("AudioSource_SE", &AudioManager::AudioSource_SE)
        .Field("clip", &AudioManager::clip)
        .Field("se", &AudioManager::se)
        .Handler("PlaySE", &AudioManager::PlaySE);
}

}  // namespace game
