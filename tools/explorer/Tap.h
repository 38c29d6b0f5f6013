#pragma once
// One press of an action: a finger at a point of the canvas, or the phone's back key.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace explorer {

class Tap {
public:
    static Tap At(float x, float y) { return Tap(Kind::Point, {x, y}); }
    static Tap BackKey() { return Tap(Kind::BackKey, {}); }

    bool IsBackKey() const { return kind_ == Kind::BackKey; }
    // Canvas units; (0, 0) for the back key.
    kh::Vec2 Point() const { return at_; }

private:
    enum class Kind { Point, BackKey };
    Tap(Kind kind, kh::Vec2 at) : kind_(kind), at_(at) {}

    Kind kind_;
    kh::Vec2 at_;
};

// One action of the search: the taps it makes and how it reads in a path.
struct Action {
    std::string text;
    std::vector<Tap> taps;
};

}  // namespace explorer
