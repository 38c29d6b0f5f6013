#pragma once
// Taps, drags and the mouse wheel in canvas units, as the front end sees them, and
// where they go: a covering ad takes them all (only its close control answers), then
// a banner strip, then an open drop-down list, then the scene's sliders, drop-downs
// and buttons. Calls belong to the input phase of a frame (Engine::QueueInput).
// The open list and its scroll live here, so every drawing of the frame shows them.
#include <cstdint>
#include <optional>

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

    // The drop-down whose list is open, if it still is.
    Dropdown* OpenDropdown() const;
    std::optional<DropdownList> OpenList() const;
    void Open(Dropdown& d);
    void CloseList() { open_ = {}; }
    // A hash of what the pointer shows (the open list and its scroll).
    std::uint64_t State() const;

private:
    enum class Target { None, Cover, Banner, List, OutsideList, Slider, Dropdown, Scene };
    void Slide(float x);

    Engine& engine_;
    Ref<Dropdown> open_;
    float scroll_ = 0;

    bool down_ = false;
    bool dragged_ = false;
    Target target_ = Target::None;
    Vec2 start_{};
    float scrollAtPress_ = 0;
    Ref<Slider> slider_;
    Ref<Dropdown> dropdown_;
    Ref<Button> button_;  // under the press: a release on the same one clicks it
};

}  // namespace kh
