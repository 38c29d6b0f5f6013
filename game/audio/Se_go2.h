#pragma once
// A second sound button, so that one object can carry two numbers.
#include "game/audio/AudioManager.h"

namespace game {

// A button's second sound effect, chosen by number.
class Se_go2 : public kh::Component {
public:
    int noSE = 0;

    void Sego2() { AudioManager::Instance().PlaySE(noSE); }

    static void Bind(kh::Registry& r) {
        r.Type<Se_go2>("Se_go2").Field("noSE", &Se_go2::noSE).Handler("Sego2", &Se_go2::Sego2);
    }
};

}  // namespace game
