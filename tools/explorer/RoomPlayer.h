#pragma once
// The room played headless for the search: it boots the scene, taps as a finger
// or the back key would, and lets what a tap starts play out. It is the one place
// that turns the room into a state key and a key back into the room.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"
#include "engine/HitTest.h"
#include "engine/driver/Automation.h"
#include "platform/Result.h"
#include "tools/explorer/Options.h"
#include "tools/explorer/StateKey.h"
#include "tools/explorer/Tap.h"

namespace game {
class FlagManager;
class LumoboxAnswer;
}  // namespace game

namespace explorer {

// A button a tap reaches in one state; its pointers do not outlive a rebuilt engine.
struct OnScreen {
    std::string path, name;
    kh::Vec2 at;
    std::vector<std::string> handlers;    // "Type.Handler" of its bindings
    const kh::Binding* answer = nullptr;  // a box's answer binding, if any
};

class RoomPlayer {
public:
    explicit RoomPlayer(const Options& o) : o_(o) {}

    // Starts the scene afresh; false with the reason when it cannot be played.
    kh::Status Boot();
    void Frame();
    // What a tap leaves behind that is no part of the room: links opened, sounds
    // played, an ad shown; error lines are kept (Logged).
    void Drain();
    // Presses and waits until nothing is pending; false once the room is left (see
    // LeftTo). `whilePlaying` runs at each frame a tap's call or slide plays out.
    bool Press(const Tap& tap, const std::function<void()>& whilePlaying = {});
    const std::string& LeftTo() const { return leftTo_; }

    StateKey Capture(Phase phase);
    // Boots again first when the room was left.
    void Restore(const StateKey& key);

    // A full-screen window covers the room.
    bool Windowed() const;
    Flags ReadFlags() const;
    kh::Vec3 RoomsAt() const;  // the panel of views
    kh::Vec3 ItemsAt() const;  // the panel of close-up pages
    std::vector<OnScreen> Buttons();
    std::vector<kh::TapTarget> Targets() { return kh::TapTargets(*e_); }

    kh::Engine& Engine() { return *e_; }
    const std::vector<kh::Object*>& Objects() const { return objs_; }
    std::size_t Frames() const { return frames_; }
    const std::unordered_set<std::string>& Logged() const { return logged_; }

private:
    void Settle();
    ObjectState Read(std::size_t i);
    int Intern(const kh::Sprite& s);
    // Box digits are not part of a state: every state shows 0000 on every box.
    void NormaliseDigits();

    Options o_;
    std::unique_ptr<kh::Engine> e_;
    std::unique_ptr<kh::Automation> automation_;
    std::unique_ptr<kh::CurrentEngine> scope_;  // the player's engine is current between frames
    bool broken_ = true;  // the engine left the room: boot again before the next restore
    std::string leftTo_;
    std::size_t frames_ = 0;
    std::unordered_set<std::string> logged_;

    std::vector<kh::Object*> objs_;
    std::vector<kh::Image*> images_;
    std::vector<ObjectState> base_;  // each object as the room starts
    std::vector<kh::Sprite> sprites_;
    std::unordered_map<std::string, int> spriteIndex_;
    FlagManager* flags_ = nullptr;
    kh::Object* rooms_ = nullptr;
    kh::Object* items_ = nullptr;
    std::vector<LumoboxAnswer*> boxes_;
    // Full-screen windows with buttons (menu, how to play, ...): while one is on
    // screen it covers the room.
    std::vector<kh::Object*> windows_;
    std::size_t baseCalls_ = 0, baseRoutines_ = 0;
};

}  // namespace explorer
