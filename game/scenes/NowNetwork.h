#pragma once
// Blinks the image "on1" while the device is offline.
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The offline blinker.
class NowNetwork : public kh::Component {
public:
    float interval = 1;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    float nextTime = 0;
};

}  // namespace game
