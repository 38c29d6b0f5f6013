#pragma once
// A video advertisement the player starts.
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The video-advertisement button.
class AdMovie : public kh::Component {
public:
    void MoviePlay();
    // From the ending: the bottom banner makes way, and no return interstitial is held back.
    void MoviePlayEnding();

    static void Bind(kh::Registry& r);
};

}  // namespace game
