#pragma once
// Spins its object about the axis out of the screen, 80 degrees a second.
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The spinning loading icon.
class load_icon : public kh::Component {
public:
    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    float rotateAngle = 0;
    int rotateSpeed = 0;
};

}  // namespace game
