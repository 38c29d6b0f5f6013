/*
 * Resolves names to live objects or points, and wraps inputs in closures for the engine's queue.
 * Lookups answer at once and throw AutomationError when they fail, while an input shows no effect
 * until a later frame runs it. Finger inputs pass through the pointer; Click, ClickAt and Call
 * reach handlers without it. Closures that capture this need the Automation object to outlive
 * them.
 */
#include "engine/driver/Automation.h"

#include "engine/HitTest.h"

namespace kh {

bool Automation::Wait(double seconds, long long maxFrames) {
    const double until = engine_.Now() + seconds - 1e-9;
    // The clock is tested before the limit, so arriving on the last allowed frame still succeeds.
    // With a clock gaining 0.25 a frame, waiting 1 second takes four frames: a limit of 4 returns
    // true, a limit of 3 false.
    for (long long i = 0; engine_.Now() < until; ++i) {
        if (i >= maxFrames) return false;
        Frame();
    }
    return true;
}

Object& Automation::ActiveObject(const std::string& name) {
    const auto found = engine_.GetWorld().FindAllActive(name);
    if (found.empty()) throw AutomationError("no active object \"" + name + "\"");
    if (found.size() > 1)
        throw AutomationError("\"" + name + "\" names " + std::to_string(found.size()) + " active objects");
    return *found.front();
}

Button& Automation::ActiveButton(const std::string& name) {
    auto* button = ActiveObject(name).GetComponent<Button>();
    if (!button) throw AutomationError("\"" + name + "\" has no button");
    return *button;
}

Vec2 Automation::FingerTarget(const std::string& name) {
    // The first match wins; unlike ActiveObject, this does not reject a name that several targets
    // share.
    for (const TapTarget& t : TapTargets(engine_))
        if (t.name == name || t.path == name) return t.at;
    throw AutomationError("nothing a finger can tap is called " + name);
}

Component& Automation::LiveComponent(const std::string& typeName) {
    // Checked first, so that a misspelled type gets a different message from a known type with no
    // live component.
    if (!engine_.Types().Find(typeName)) throw AutomationError("unknown component type " + typeName);
    Component* c = engine_.GetWorld().FindComponentByType(typeName);
    if (!c) throw AutomationError("no live " + typeName);
    return *c;
}

void Automation::Tap(Vec2 at) {
    engine_.QueueInput([this, at] { engine_.GetPointer().Tap(at); });
}

void Automation::Press(Vec2 at) {
    engine_.QueueInput([this, at] { engine_.GetPointer().Press(at); });
}

void Automation::Move(Vec2 at) {
    engine_.QueueInput([this, at] { engine_.GetPointer().Move(at); });
}

void Automation::Release(Vec2 at) {
    engine_.QueueInput([this, at] { engine_.GetPointer().Release(at); });
}

void Automation::Wheel(float notches) {
    engine_.QueueInput([this, notches] { engine_.GetPointer().Wheel(notches); });
}

void Automation::Click(Button& button) {
    // Followed, not held: the button may be gone by the input phase.
    Ref<Button> target(&button);
    engine_.QueueInput([target] {
        if (target) RunBindings(target->onClick);
    });
}

void Automation::ClickAt(Vec2 at) {
    // The hit test runs inside the action, so it judges the scene as it stands in the input phase,
    // not when ClickAt was called.
    engine_.QueueInput([this, at] {
        if (Object* hit = HitTest(engine_.GetWorld(), at.x, at.y))
            if (auto* b = hit->GetComponent<Button>()) RunBindings(b->onClick);
    });
}

void Automation::Call(Component& component, const HandlerInfo& handler, double arg) {
    Ref<Component> target(&component);
    // Only the component is followed by a Ref; the handler is held by plain pointer and must still
    // exist when the action runs.
    const HandlerInfo* h = &handler;
    engine_.QueueInput([this, target, h, arg] {
        if (Component* t = target.Get()) engine_.GetWorld().Guarded(*t, h->name, [&] { h->call(*t, arg); });
    });
}

void Automation::Back() {
    engine_.QueueInput([this] { engine_.PressBack(); });
}

void Automation::Escape() {
    engine_.QueueInput([this] { engine_.PressEscape(); });
}

void Automation::Type(std::string text) {
    engine_.QueueInput([this, text = std::move(text)] { engine_.Type(text); });
}

void Automation::Key(ListKey key) {
    engine_.QueueInput([this, key] { engine_.PressKey(key); });
}

void Automation::Pause(bool paused) {
    engine_.QueueInput([this, paused] { engine_.SetPaused(paused); });
}

}  // namespace kh
