#pragma once
// The ambient water sound of its scene, started and stopped by buttons.
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The water sound and its start and stop buttons.
class SEmizu : public kh::Component {
public:
    kh::Ref<kh::AudioSource> Taki_BGM;

    void BgmPlay() { Taki_BGM->Play(); }
    void BgmStop() { Taki_BGM->Stop(); }

    static void Bind(kh::Registry& r) {
        r.Type<SEmizu>("SEmizu")
            .Field("Taki_BGM", &SEmizu::Taki_BGM)
            .Handler("BgmPlay", &SEmizu::BgmPlay)
            .Handler("BgmStop", &SEmizu::BgmStop);
    }
};

}  // namespace game
