/*
 * Chooses between Stop and Play once, in Start, so a later change of the MusicOff flag has no
 * effect here.
 */
#include "game/scenes/EndSystem.h"

#include "game/state/FlagManager.h"
#include "platform/Audio.h"

namespace game {

void EndSystem::Start() {
    auto* music = GetComponent<kh::AudioSource>();
    if (!music) throw kh::NullReference("EndSystem has no AudioSource beside it");
    if (FlagManager::Instance().Get(flag::MusicOff))
        music->Stop();
    else
        music->Play();
}

// Reports up front the missing source for which Start would throw.
kh::Status EndSystem::Validate() const {
    if (!GetComponent<kh::AudioSource>()) return kh::Error{"", "EndSystem needs an AudioSource on the same object"};
    return {};
}

void EndSystem::Bind(kh::Registry& r) {
    r.Type<EndSystem>("EndSystem");
}

}  // namespace game
