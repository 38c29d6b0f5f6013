/*
 * Turns the owner by an angle summed from frame time, so the pace does not depend on frame rate.
 */
#include "game/scenes/load_icon.h"

#include "platform/Runtime.h"

namespace game {

void load_icon::Start() {
    rotateAngle = 0;
    rotateSpeed = 80;
}

void load_icon::Update() {
    // A 0.5 second frame adds 40 degrees.
    rotateAngle += kh::Time::Delta() * static_cast<float>(rotateSpeed);
    Owner().SetWorldRotation({0, 0, rotateAngle});
}

void load_icon::Bind(kh::Registry& r) { r.Type<load_icon>("load_icon"); }

}  // namespace game
