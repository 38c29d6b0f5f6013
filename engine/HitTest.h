#pragma once
// Where taps land. The canvas is 1080 x 1920 units with its origin at the centre;
// the topmost tappable thing under a point decides, and the tap goes to the nearest
// button at or above it.
#include <string>
#include <vector>

#include "engine/Overlay.h"
#include "engine/World.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace kh {

class Engine;

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
constexpr Rect kCanvasRect{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight};

// The object carrying the button that a tap at canvas point (x, y) reaches, or null.
Object* HitTest(const World& world, float x, float y);

// The object of the slider, drop-down or button a press at (x, y) reaches: the
// nearest one at or above the topmost thing catching taps there, or null.
Object* ControlAt(const World& world, float x, float y);

// Everything a tap can reach now, in the order a finger meets it: the overlays'
// own, top down, each clear of the overlays above it, down to the first that hides
// what lies under it (a covering ad offers its close control alone, an open list its
// rows in view); then the buttons, in tree order, that are active, on the canvas and
// the control a press at their centre reaches, clear of every overlay (what the
// driver's `buttons` lists).
std::vector<TapTarget> TapTargets(Engine& engine);

}  // namespace kh
