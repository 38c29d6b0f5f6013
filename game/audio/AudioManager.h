#pragma once
// Plays the numbered sound effects for the whole app: one manager, kept across
// scene loads, whose clip list is indexed by the sound-effect number.
#include <string>
#include <vector>

#include "game/state/SceneSingleton.h"
#include "platform/Assets.h"
#include "platform/Audio.h"

namespace game {

// The sound-effect player, one for the whole app.
class AudioManager : public SceneSingleton<AudioManager> {
public:
    // The handlers ask for the numbers 0 to 24.
    static constexpr int kSoundCount = 25;

    kh::Ref<kh::AudioSource> AudioSource_SE;
    std::vector<kh::AudioClip> clip;
    bool se = true;

    // Plays clip n once over whatever plays; a number without a clip plays nothing.
    void PlaySE(int soundNumber);

    // The numbers played since the last call, in order (the driver's `sounds`); the
    // latest kPlayedKept of them, since in the window nobody takes them.
    static constexpr std::size_t kPlayedKept = 1024;
    std::vector<int> TakePlayed();

    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Awake() override { KeepFirst(Duplicate::DestroyComponent); }

private:
    std::vector<int> played_;
};

}  // namespace game
