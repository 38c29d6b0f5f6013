// The widgets the engine itself provides, with their registration.
#include <algorithm>

#include "engine/Engine.h"
#include "platform/Audio.h"
#include "platform/Ui.h"

namespace kh {

// Handlers run in list order, each in its own Guarded, so one that throws an ordinary exception is
// reported and the next still runs; a ProgrammerError passes through and ends the loop.
void RunBindings(const Bindings& bindings, double argument) {
    World& world = Engine::Current().GetWorld();
    for (const auto& b : bindings) {
        Component* c = b.target.Get();
        if (!c || !b.handler) continue;  // a destroyed target answers nothing
        world.Guarded(*c, b.handler->name, [&] { b.handler->call(*c, argument); });
    }
}

void Image::Bind(Registry& r) {
    r.Type<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("enabled", &Image::enabled)
        .Field("raycastTarget", &Image::raycastTarget);
}

void Text::Bind(Registry& r) {
    r.Type<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("align", &Text::align);
}

void Button::Bind(Registry& r) {
    r.Type<Button>("Button").Field("onClick", &Button::onClick);
}

void Slider::SetValue(float v) {
    // Clamping comes before the comparison: with limits 0 and 1 and value 1, SetValue(1.5) becomes
    // 1 and runs no binding. std::clamp needs minValue <= maxValue, which Validate checks.
    v = std::clamp(v, minValue, maxValue);
    if (v == value) return;
    // Stored before the bindings run, so a handler that reads value sees the new one, and one that
    // sets the same value again returns above instead of recursing.
    value = v;
    RunBindings(onValueChanged, value);
}

Status Slider::Validate() const {
    // Written as a negation so that a NaN limit fails as well.
    if (!(minValue <= maxValue)) return Error{"", "minValue is above maxValue"};
    if (value < minValue || value > maxValue) return Error{"", "value lies outside minValue..maxValue"};
    return {};
}

void Slider::Bind(Registry& r) {
    r.Type<Slider>("Slider")
        .Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("onValueChanged", &Slider::onValueChanged);
}

void RegisterEngineTypes(Registry& registry) {
    Image::Bind(registry);
    Text::Bind(registry);
    Button::Bind(registry);
    Dropdown::Bind(registry);
    Slider::Bind(registry);
    AudioSource::Bind(registry);
}

}  // namespace kh
