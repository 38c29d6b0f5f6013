/*
 * Turns a finger's press, moves and release into one gesture. Press picks the target once, trying
 * overlays from the top, then a control, then the bare scene; Move and Release go to that target
 * wherever the finger has got to. Release settles whether it was a tap or a click and then clears
 * the gesture's state. The wheel stands apart and goes to the first overlay from the top that
 * takes it.
 */
#include "engine/Pointer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/HitTest.h"
#include "engine/TapRule.h"

namespace kh {

Dropdown* Pointer::OpenDropdown() const {
    return engine_.List().OpenDropdown();
}

std::optional<DropdownList> Pointer::OpenList() const {
    return engine_.List().OpenList();
}

void Pointer::Press(Vec2 at) {
    down_ = true;
    dragged_ = false;
    start_ = at;
    slider_ = {};
    dropdown_ = {};
    button_ = {};
    target_ = Target::None;
    overlay_ = nullptr;
    // A press on the letterbox bars reaches nothing.
    if (!kCanvasRect.Contains(at.x, at.y)) return;
    const auto& overlays = engine_.Overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (!(*it)->TakesPress(at)) continue;
        target_ = Target::Overlay;
        overlay_ = *it;
        overlay_->Press(at);
        // Leaves before the focus line below, so a press on an overlay does not itself move the
        // keyboard's letters.
        return;
    }
    Object* control = ControlAt(engine_.GetWorld(), at.x, at.y);
    // The keyboard's letters follow the drop-down last pressed; a press elsewhere
    // (a dialog's button) takes them from it.
    engine_.List().Focus(control ? control->GetComponent<Dropdown>() : nullptr);
    if (!control) {
        target_ = Target::Scene;
        return;
    }
    // Slider is asked for before Dropdown, so a control with both acts as a slider.
    if (auto* s = control->GetComponent<Slider>()) {
        target_ = Target::Slider;
        slider_ = Ref<Slider>(s);
        Slide(at.x);  // a tap on the track jumps there
    } else if (auto* d = control->GetComponent<Dropdown>()) {
        target_ = Target::Dropdown;
        dropdown_ = Ref<Dropdown>(d);
    } else {
        target_ = Target::Scene;
        button_ = Ref<Button>(control->GetComponent<Button>());
    }
}

void Pointer::Slide(float x) {
    Slider* s = slider_.Get();
    if (!s) return;
    // Only x counts: the finger may stray above or below the track and still move the value.
    const float v = SliderTrack::Of(s->Owner().WorldRect()).ValueAt(*s, x);
    engine_.GetWorld().Guarded(*s, "value changed", [&] { s->SetValue(v); });
}

void Pointer::Move(Vec2 at) {
    if (!down_) return;
    // Once set it stays set for the gesture, so a finger that comes back to its start is still no
    // tap.
    if (DraggedFrom(start_, at)) dragged_ = true;
    if (target_ == Target::Slider) {
        Slide(at.x);
    } else if (target_ == Target::Overlay) {
        overlay_->Move(at, start_, dragged_);
    }
}

void Pointer::Release(Vec2 at) {
    // A release with no press before it becomes a whole tap at that point.
    if (!down_) Press(at);
    // The last position counts too, both for the drag test and for a slider's final value.
    Move(at);
    down_ = false;
    const bool tap = !dragged_;
    switch (target_) {
        case Target::None:
        case Target::Slider:
            break;
        case Target::Overlay:
            overlay_->Release(at, tap);
            break;
        case Target::Dropdown:
            if (Dropdown* d = dropdown_.Get(); d && tap && d->Owner().WorldRect().Contains(at.x, at.y))
                engine_.List().Open(*d);
            break;
        case Target::Scene: {
            // A click is a press and a release on the same button.
            Object* hit = HitTest(engine_.GetWorld(), at.x, at.y);
            Button* b = hit ? hit->GetComponent<Button>() : nullptr;
            // Drag is not looked at: a finger that wanders off and returns to the same button
            // still clicks. Testing `b` first matters, as two nulls would compare equal.
            if (b && b == button_.Get()) RunBindings(b->onClick);
            break;
        }
    }
    target_ = Target::None;
    overlay_ = nullptr;
    slider_ = {};
    dropdown_ = {};
    button_ = {};
}

void Pointer::Wheel(float notches) {
    const auto& overlays = engine_.Overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->Wheel(notches)) return;
}

}  // namespace kh
