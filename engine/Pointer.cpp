#include "engine/Pointer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/FrameHash.h"
#include "engine/HitTest.h"
#include "engine/TapRule.h"

namespace kh {

namespace {

using hash::Bits;
using hash::Mix;

}  // namespace

Dropdown* Pointer::OpenDropdown() const {
    Dropdown* d = open_.Get();
    return d && d->Owner().ActiveInHierarchy() && !d->Options().empty() ? d : nullptr;
}

std::optional<DropdownList> Pointer::OpenList() const {
    if (const Dropdown* d = OpenDropdown()) return DropdownList::Of(*d, scroll_);
    return std::nullopt;
}

void Pointer::Open(Dropdown& d) {
    if (d.Options().empty()) return;
    open_ = Ref<Dropdown>(&d);
    scroll_ = DropdownList::Of(d, 0).Centred(d.value);
}

std::uint64_t Pointer::State() const {
    auto list = OpenList();
    if (!list) return 0;
    return Mix(Mix(reinterpret_cast<std::uintptr_t>(OpenDropdown()), Bits(list->scroll)),
               static_cast<std::uint64_t>(OpenDropdown()->value) * 31 + static_cast<std::uint64_t>(list->count));
}

void Pointer::Press(Vec2 at) {
    down_ = true;
    dragged_ = false;
    start_ = at;
    slider_ = {};
    dropdown_ = {};
    button_ = {};
    target_ = Target::None;
    // A press on the letterbox bars reaches nothing.
    if (!kCanvasRect.Contains(at.x, at.y)) return;
    const AdScreen ads = engine_.Ads().Screen();
    if (ads.cover) {
        target_ = Target::Cover;
        return;
    }
    // A native banner lies over the game: what it covers cannot be tapped.
    if (UnderBanner(ads, at)) {
        target_ = Target::Banner;
        return;
    }
    if (auto list = OpenList()) {
        target_ = list->box.Contains(at.x, at.y) ? Target::List : Target::OutsideList;
        scrollAtPress_ = list->scroll;
        return;
    }
    Object* control = ControlAt(engine_.GetWorld(), at.x, at.y);
    if (!control) {
        target_ = Target::Scene;
        return;
    }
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
    const float v = SliderTrack::Of(s->Owner().WorldRect()).ValueAt(*s, x);
    engine_.GetWorld().Guarded(*s, "value changed", [&] { s->SetValue(v); });
}

void Pointer::Move(Vec2 at) {
    if (!down_) return;
    if (DraggedFrom(start_, at)) dragged_ = true;
    if (target_ == Target::Slider) {
        Slide(at.x);
    } else if (target_ == Target::List && dragged_) {
        // Content follows the finger: dragging up brings later options into view.
        if (auto list = OpenList()) scroll_ = list->Clamp(scrollAtPress_ + (at.y - start_.y));
    }
}

void Pointer::Release(Vec2 at) {
    if (!down_) Press(at);
    Move(at);
    down_ = false;
    const bool tap = !dragged_;
    switch (target_) {
        case Target::None:
        case Target::Banner:
        case Target::Slider:
            break;
        case Target::Cover:
            if (CoverCloseRect().Contains(at.x, at.y)) engine_.Ads().CloseShown();
            break;
        case Target::OutsideList:
            CloseList();
            break;
        case Target::List: {
            auto list = OpenList();
            if (!tap || !list) break;
            if (auto row = list->RowAt(at.x, at.y)) {
                Dropdown* d = OpenDropdown();
                CloseList();
                engine_.GetWorld().Guarded(*d, "value changed", [&] { d->SetValue(*row); });
            }
            break;
        }
        case Target::Dropdown:
            if (Dropdown* d = dropdown_.Get(); d && tap && d->Owner().WorldRect().Contains(at.x, at.y)) Open(*d);
            break;
        case Target::Scene: {
            // A click is a press and a release on the same button.
            Object* hit = HitTest(engine_.GetWorld(), at.x, at.y);
            Button* b = hit ? hit->GetComponent<Button>() : nullptr;
            if (b && b == button_.Get()) RunBindings(b->onClick);
            break;
        }
    }
    target_ = Target::None;
    slider_ = {};
    dropdown_ = {};
    button_ = {};
}

void Pointer::Wheel(float notches) {
    if (auto list = OpenList()) scroll_ = list->Clamp(list->scroll - notches * list->row);
}

}  // namespace kh
