#pragma once
// Taps, drags and the mouse wheel in canvas units, as the front end sees them, and
// where they go: the engine's overlays first, top down (a covering ad takes them
// all, a banner strip what lies under it, an open drop-down list every press), then
// the scene's sliders, drop-downs and buttons. Calls belong to the input phase of a
// frame (Engine::QueueInput).
#include <cstdint>
#include <optional>

#include "engine/DropdownOverlay.h"
#include "engine/WidgetLayout.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace kh {

class Engine;

class Pointer {
public:
    explicit Pointer(Engine& engine) : engine_(engine) {}

    void Press(Vec2 at);
    void Move(Vec2 at);
    // Ends the press; a release with no press before it is a tap there.
    void Release(Vec2 at);
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }
    // Notches of the wheel, positive away from the player: the open list scrolls back.
    void Wheel(float notches);

    // The open drop-down list: an overlay of the engine's.
    Dropdown* OpenDropdown() const;
    std::optional<DropdownList> OpenList() const;

private:
    enum class Target { None, Overlay, Slider, Dropdown, Scene };
    void Slide(float x);

    Engine& engine_;

    bool down_ = false;
    bool dragged_ = false;
    Target target_ = Target::None;
    Vec2 start_{};
    Overlay* overlay_ = nullptr;  // the overlay that took the press
    Ref<Slider> slider_;
    Ref<Dropdown> dropdown_;
    Ref<Button> button_;  // under the press: a release on the same one clicks it
};

}  // namespace kh
