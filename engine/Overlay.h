#pragma once
// What lies over the scene: an open drop-down list, an ad's banner strips or its
// full-screen cover. The engine keeps them in one list, bottom to top; a finger
// meets the top one first, the back key and the wheel go to the first that takes
// them, drawing goes bottom to top after the scene, and one may hold the app in the
// background while it is up. A port adds its own the same way.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ads.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace kh {

class Dropdown;
class Object;
struct DropdownList;

// The keys an open list answers besides letters.
enum class ListKey { Up, Down, Enter };

// One thing a tap at its centre reaches now.
struct TapTarget {
    std::string name, path;
    Vec2 at;
    // What the tap runs: a button's clicks, or for a row of the open list the
    // drop-down's change handlers. Null for the close control of an ad.
    const Bindings* bindings = nullptr;
    Object* button = nullptr;  // the button's object; null for a list row or an ad's close
};

// The shapes an overlay is drawn with; the renderer supplies them.
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual void DrawList(const Dropdown& dropdown, const DropdownList& list) = 0;
    // A screen-wide strip at an edge (BannerRect).
    virtual void DrawStrip(AdPosition position) = 0;
    // The whole canvas covered, `title` across it and a close control (CoverCloseRect).
    virtual void DrawCover(std::string_view title) = 0;
    // The notice line (NoticeRect): a dark strip with one line of words.
    virtual void DrawNotice(std::string_view text) = 0;
};

class Overlay {
public:
    virtual ~Overlay() = default;

    // Whether a press at canvas point `at` is this overlay's: the gesture that
    // follows is then its own and nothing under it hears of it.
    virtual bool TakesPress(Vec2 at) const = 0;
    virtual void Press(Vec2 /*at*/) {}
    // `dragged`: the finger has left the slop around `start`.
    virtual void Move(Vec2 /*at*/, Vec2 /*start*/, bool /*dragged*/) {}
    virtual void Release(Vec2 /*at*/, bool /*tap*/) {}
    // Notches of the wheel; true when taken.
    virtual bool Wheel(float /*notches*/) { return false; }
    // The back key; true when it closed something of the overlay's.
    virtual bool Back() { return false; }
    // The desktop's Escape; by default what the back key does.
    virtual bool Escape() { return Back(); }
    // Text typed on a keyboard (UTF-8) and the list keys; true when taken.
    virtual bool Type(std::string_view /*text*/) { return false; }
    virtual bool Key(ListKey /*key*/) { return false; }
    // While true the app is in the background on the overlay's account: the
    // player's own trips away and back are not the game's to hear.
    virtual bool HoldsApp() const { return false; }
    // The game time it next has something to do, infinity when nothing is under way.
    virtual double NextDue() const { return std::numeric_limits<double>::infinity(); }

    // Whether it hides everything under it from a finger.
    virtual bool Shuts() const = 0;
    // What a finger can tap on it now.
    virtual void AddTapTargets(std::vector<TapTarget>& /*out*/) const {}

    virtual void Draw(OverlayCanvas& canvas) const = 0;
    // A hash of what it shows: the same hash, the same drawing.
    virtual std::uint64_t Hash() const = 0;
};

}  // namespace kh
