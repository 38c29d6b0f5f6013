#pragma once
// The first scene's controller: restores the consent flags, then after 2 seconds
// sends the player to the consent screen or, once it was completed, to the title.
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The splash screen: on to the consent screen or the title.
class splashMove : public kh::Component {
public:
    void Go1();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
};

}  // namespace game
