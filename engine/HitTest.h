#pragma once
// Where taps land. The canvas is 1080 x 1920 units with its origin at the centre;
// the topmost tappable thing under a point decides, and the tap goes to the nearest
// button at or above it.
#include <vector>

#include "engine/World.h"
#include "platform/Math.h"

namespace kh {

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
constexpr Rect kCanvasRect{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight};

// The object carrying the button that a tap at canvas point (x, y) reaches, or null.
Object* HitTest(const World& world, float x, float y);

// The buttons a tap can reach now, in tree order: active, on the canvas and topmost
// at their own centre (what the driver's `buttons` query lists).
std::vector<Object*> ReachableButtons(const World& world);

}  // namespace kh
