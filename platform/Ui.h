#pragma once
// The UI widgets that scene data puts on objects. They are plain components whose
// state the renderer and the input system read.
#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace kh {

// A picture (or a solid colour when the sprite is empty) filling its object's rect.
class Image : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool enabled = true;
    // Whether it catches taps, so that what lies under it cannot be tapped.
    bool raycastTarget = true;
    static void Bind(Registry& r);
};

// A text label.
class Text : public Component {
public:
    std::string text;
    int fontSize = 40;
    Color color{0, 0, 0, 1};
    // "left", "center" or "right"
    std::string align = "center";
    static void Bind(Registry& r);
};

// A tappable area: runs its bindings when tapped.
class Button : public Component {
public:
    Bindings onClick;
    static void Bind(Registry& r);
};

// A slider: a value between minValue and maxValue. A change of the value, by the
// player or by code, runs onValueChanged with the new value.
class Slider : public Component {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Bindings onValueChanged;

    // Clamps to the range; runs the bindings only when the value changed.
    void SetValue(float v);
    std::string Validate() const override;
    static void Bind(Registry& r);
};

// Runs each binding with exceptions contained at the handler boundary.
void RunBindings(const Bindings& bindings, double argument = 0);

}  // namespace kh
