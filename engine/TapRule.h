#pragma once
// When a press is a tap and when a drag: the pointer judges the finger by it, and
// the window's recorder writes a tap or a drag by it, so that a replay does what
// the window did.
#include <cmath>

#include "platform/Math.h"

namespace kh {

// Farther than this (canvas units) from the press, the finger is dragging, not tapping.
constexpr float kTapSlop = 24;

inline bool DraggedFrom(Vec2 pressedAt, Vec2 at) {
    return std::hypot(at.x - pressedAt.x, at.y - pressedAt.y) > kTapSlop;
}

}  // namespace kh
