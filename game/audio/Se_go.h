#pragma once
// Lets a button play a sound effect whose number the scene chooses.
#include "game/audio/AudioManager.h"

namespace game {

// A button's sound effect, chosen by number.
class Se_go : public kh::Component {
public:
    int noSE = 0;

    void Sego() { AudioManager::Instance().PlaySE(noSE); }

    static void Bind(kh::Registry& r) {
        r.Type<Se_go>("Se_go").Field("noSE", &Se_go::noSE).Handler("Sego", &Se_go::Sego);
    }
};

}  // namespace game
