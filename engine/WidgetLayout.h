#pragma once
// Where the controls the engine draws itself lie, in canvas units: the slider's
// track, the open drop-down list, the advertising placeholders. Drawing and taps
// both ask here, so what is seen is what is hit.
#include <optional>

#include "platform/Ads.h"
#include "platform/Math.h"

namespace kh {

class Dropdown;
class Slider;

// The track runs between the handle's centre at either end.
struct SliderTrack {
    float x0, x1;       // canvas x of the minimum and the maximum
    float handleWidth;  // as tall as the slider, half as wide
    static SliderTrack Of(const Rect& slider);
    float ValueAt(const Slider& s, float x) const;
    float XOf(const Slider& s) const;
};

// The list of an open drop-down: one row per option, as tall as the caption box,
// below the box (or above it when far more room lies there), scrolled by `scroll`
// canvas units from its first row.
struct DropdownList {
    Rect box;
    float row = 0;
    int count = 0;
    float scroll = 0, maxScroll = 0;
    // The row a keyboard has reached, drawn as the selected one is.
    int highlight = 0;

    static DropdownList Of(const Dropdown& d, float scroll);
    // The row's rect; it may lie outside the box (scrolled away).
    Rect Row(int index) const;
    // The option under a canvas point in the box, if any.
    std::optional<int> RowAt(float x, float y) const;
    // Scrolled so that option `index` sits in the middle, as far as the list allows.
    float Centred(int index) const;
    float Clamp(float s) const;
};

// A screen-wide banner strip at the top or bottom edge: 50 points on a phone, whose
// canvas is three points to the unit.
constexpr float kBannerHeight = 150;
Rect BannerRect(AdPosition position);
// The close control of a covering interstitial or video, at the top right.
Rect CoverCloseRect();
// The notice line: where the room says its words, clear of the item bar and banners.
Rect NoticeRect();

}  // namespace kh
