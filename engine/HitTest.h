#pragma once
// Where taps land. The canvas is 1080 x 1920 units with its origin at the centre;
// the topmost tappable thing under a point decides, and the tap goes to the nearest
// button at or above it.
#include <string>
#include <vector>

#include "engine/World.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace kh {

class Engine;
struct AdScreen;

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;
constexpr Rect kCanvasRect{-kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight};

// The object carrying the button that a tap at canvas point (x, y) reaches, or null.
Object* HitTest(const World& world, float x, float y);

// Whether a shown banner covers canvas point `at`: a press there is the banner's.
bool UnderBanner(const AdScreen& ads, Vec2 at);

// The object of the slider, drop-down or button a press at (x, y) reaches: the
// nearest one at or above the topmost thing catching taps there, or null.
Object* ControlAt(const World& world, float x, float y);

// One thing a tap at its centre reaches now.
struct TapTarget {
    std::string name, path;
    Vec2 at;
    // What the tap runs: a button's clicks, or for a row of the open list the
    // drop-down's change handlers. Null for the close control of an ad.
    const Bindings* bindings = nullptr;
    Object* button = nullptr;  // the button's object; null for a list row or an ad's close
};

// Everything a tap can reach now, in the order a finger meets it: under a covering
// ad only its close control; with a drop-down list open its rows in view; otherwise
// the buttons, in tree order, that are active, on the canvas and the control a press
// at their centre reaches, clear of a banner (what the driver's `buttons` lists).
std::vector<TapTarget> TapTargets(Engine& engine);

}  // namespace kh
