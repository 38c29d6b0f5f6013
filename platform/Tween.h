#pragma once
// The slide tween: moves an object's x to a target over a time, with an
// exponential ease-out. A new slide replaces a running one, except one with the
// same target and time, which is dropped.
#include "platform/Object.h"

namespace kh {

struct SlideArgs {
    float x = 0;
    float time = 0;
    bool isLocal = true;
};

namespace Tween {
void Slide(Object& object, SlideArgs args);
// The eased position at elapsed fraction t (0..1).
float Ease(float start, float target, float t);
}  // namespace Tween

}  // namespace kh
