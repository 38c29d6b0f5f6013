#pragma once
// A video advertisement the player starts, with the bottom banner out of its way.
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The second video-advertisement button, which moves the bottom banner aside while it plays.
class AdMaioMovie : public kh::Component {
public:
    void MoviePlay();

    static void Bind(kh::Registry& r);
};

}  // namespace game
