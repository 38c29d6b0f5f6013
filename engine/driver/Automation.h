#pragma once
// Driving a running game from code, as the driver's script, the test harness and
// the explorer do: finding what to act on by name, and queueing input for the next
// frame's input phase, where a finger's or a key's would arrive. Nothing here runs
// a frame but Frame, Frames and Wait: a caller queues its input, then runs the frame.
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "platform/Ui.h"

namespace kh {

// A name that finds nothing, or not the one thing asked for; the message says which.
struct AutomationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Automation {
public:
    Automation(Engine& engine, float dt) : engine_(engine), dt_(dt) {}

    Engine& GetEngine() { return engine_; }
    float Dt() const { return dt_; }

    // Time, in frames of the frame time.
    void Frame() { engine_.Frame(dt_); }
    void Frames(long long n) {
        for (long long i = 0; i < n; ++i) Frame();
    }
    // Runs frames until the clock has advanced by `seconds` (a hair less, so that a
    // float frame time's rounding costs no extra frame); false, having stopped, once
    // it ran `maxFrames` frames without getting there.
    bool Wait(double seconds, long long maxFrames);

    // Lookups by name.
    // The one active object of that name or path.
    Object& ActiveObject(const std::string& name);
    // The button of the one active object of that name, covered or not.
    Button& ActiveButton(const std::string& name);
    // The centre of what a finger can tap under that name or path now (what the
    // driver's `buttons` lists, or a row of an open list, or an ad's close).
    Vec2 FingerTarget(const std::string& name);
    // The first live component of a registered type.
    Component& LiveComponent(const std::string& typeName);

    // Input, each for the next frame's input phase.
    // A finger: the pointer judges it, so an ad cover, a banner or an open list comes first.
    void Tap(Vec2 at);
    void Press(Vec2 at);
    void Move(Vec2 at);
    void Release(Vec2 at);
    void Wheel(float notches);
    // The bindings of a button, as its click runs them, whatever covers it.
    void Click(Button& button);
    // The button straight under a point, past anything that covers the game.
    void ClickAt(Vec2 at);
    // A handler of a component, as a binding calls it; a fault is the engine's to log.
    void Call(Component& component, const HandlerInfo& handler, double arg);
    void Back();
    void Escape();
    // Text typed on the keyboard, and the keys an open list answers.
    void Type(std::string text);
    void Key(ListKey key);
    void Pause(bool paused);
    // Anything else, run as an input action.
    void Queue(std::function<void()> action) { engine_.QueueInput(std::move(action)); }

private:
    Engine& engine_;
    float dt_;
};

}  // namespace kh
