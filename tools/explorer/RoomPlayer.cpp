/*
 * Drives one live room for the search: it presses a tap, lists the buttons on screen, and saves or
 * restores the room's state. A state is the flags plus the objects that differ from base_, the
 * snapshot taken at the first successful Boot, with objects known by their index in objs_. Boot
 * must succeed before the other methods are used. When a press leaves the room, broken_ is set and
 * the next Restore boots again before it applies a state.
 */
#include "tools/explorer/RoomPlayer.h"

#include <stdexcept>

#include "adsim/AdCommands.h"
#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "game/audio/AudioManager.h"
#include "game/room/LumoboxAnswer.h"
#include "game/state/FlagManager.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

using namespace game;

namespace explorer {

kh::Status RoomPlayer::Boot() {
    // These lists hold raw pointers into the old engine's world, so they are emptied before that
    // engine is destroyed.
    objs_.clear();
    images_.clear();
    boxes_.clear();
    windows_.clear();
    scope_.reset();
    automation_.reset();
    e_.reset();
    kh::Booted booted =
        kh::Boot({.contentDir = o_.contentDir, .platform = kh::Platform::Android, .scene = o_.scene}, kh::DesktopServices());
    e_ = std::move(booted.engine);
    scope_ = std::make_unique<kh::CurrentEngine>(*e_);
    automation_ = std::make_unique<kh::Automation>(*e_, o_.dt);
    if (!booted.scene) return booted.scene;
    Frame();
    // The room's own start-up: windows slide in, nothing else is pending after.
    baseCalls_ = baseRoutines_ = 0;
    // With both baselines at zero this waits for every call and routine, up to the time limit.
    // What is still pending afterwards is the room's resting level and becomes the new baseline.
    Settle();
    baseCalls_ = e_->GetWorld().PendingCalls();
    baseRoutines_ = e_->GetWorld().RoutineCount();
    e_->GetWorld().ForEachObject([&](kh::Object& o) {
        // objs_ and images_ grow together, so one index serves both, with null for an object that
        // has no picture. Saved states use this index, so the world must list its objects in the
        // same order after each boot.
        objs_.push_back(&o);
        images_.push_back(o.GetComponent<kh::Image>());
        if (auto* b = o.GetComponent<LumoboxAnswer>()) boxes_.push_back(b);
    });
    flags_ = kh::Scenes::FindComponent<FlagManager>();
    auto* moves = e_->GetWorld().FindComponentByType("Moves");
    if (!flags_ || !moves) {
        return kh::Error{"", "the scene has no FlagManager or no Moves"};
    }
    // Looks the panel up by field name through the type information, and gives null if the field
    // is missing, has another type or refers to nothing.
    auto panel = [&](const char* field) -> kh::Object* {
        const kh::FieldInfo* f = moves->Type().Field(field);
        auto* ref = f ? f->Get<kh::Ref<kh::Object>>(*moves) : nullptr;
        return ref ? ref->Get() : nullptr;
    };
    rooms_ = panel("PanelRooms");
    items_ = panel("PanelItems");
    if (!rooms_ || !items_) {
        return kh::Error{"", "Moves has no PanelRooms or PanelItems"};
    }
    for (kh::Object* o : objs_) {
        kh::Vec2 size = o->Size();
        // A window is an object at least as large as the canvas, with a button on it or below it,
        // that does not contain the rooms or items panel.
        if (size.x < kh::kCanvasWidth || size.y < kh::kCanvasHeight) continue;
        bool hasButton = false, holdsRoom = false;
        e_->GetWorld().ForEachObject([&](kh::Object& d) {
            for (kh::Object* a = &d; a; a = a->Parent())
                if (a == o) {
                    hasButton = hasButton || d.GetComponent<kh::Button>();
                    holdsRoom = holdsRoom || &d == rooms_ || &d == items_;
                    break;
                }
        });
        if (hasButton && !holdsRoom) windows_.push_back(o);
    }
    NormaliseDigits();
    // The snapshot is taken once and kept over later boots, so keys captured earlier still fit. It
    // is read after NormaliseDigits, as Capture's states are.
    if (base_.empty()) {
        for (std::size_t i = 0; i < objs_.size(); ++i) base_.push_back(Read(i));
    } else if (base_.size() != objs_.size()) {
        return kh::Error{"", "the scene loaded with a different number of objects"};
    }
    Drain();
    broken_ = false;
    return {};
}

void RoomPlayer::Frame() {
    e_->Frame(o_.dt);
    ++frames_;
}

void RoomPlayer::Settle() {
    kh::World& w = e_->GetWorld();
    const double until = e_->Now() + o_.settleSeconds;
    auto busy = [&] {
        return w.PendingSlides() > 0 || w.PendingCalls() > baseCalls_ || w.RoutineCount() > baseRoutines_;
    };
    while (busy() && e_->Now() < until && e_->CurrentScene() == o_.scene) Frame();
}

// Empties what the host, the sound and the log have gathered, so that it does not pile up from
// press to press, and closes an ad that covers the screen.
void RoomPlayer::Drain() {
    e_->Host().TakeUrls();
    if (auto* audio = kh::Scenes::FindComponent<AudioManager>()) audio->TakePlayed();
    for (auto& line : e_->Log().TakeNew()) logged_.insert(line);
    if (kh::SimulatedAds(*e_).Screen().cover) {
        kh::SimulatedAds(*e_).CloseShown();
        Frame();
    }
}

// Returns true if the room is still playable, and false if the press led to another scene, asked
// to quit or removed Moves. In the second case leftTo_ says where it went.
bool RoomPlayer::Press(const Tap& tap, const std::function<void()>& whilePlaying) {
    kh::Engine& e = *e_;
    if (tap.IsBackKey()) {
        automation_->Back();
        Frame();
    } else {
        automation_->ClickAt(tap.Point());
        Frame();
        // A view shown only while something plays out (the bed) counts as shown.
        kh::World& w = e.GetWorld();
        const double until = e.Now() + o_.settleSeconds;
        // Runs the frames here rather than in Settle so that whilePlaying sees the room before
        // each one. Routines are not waited for here; the Settle below does that. The back key
        // skips this loop.
        while ((w.PendingCalls() > baseCalls_ || w.PendingSlides() > 0) && e.CurrentScene() == o_.scene &&
               e.Now() < until) {
            if (whilePlaying) whilePlaying();
            Frame();
        }
    }
    Settle();
    if (e.CurrentScene() != o_.scene || e.Host().QuitRequested() || !e.GetWorld().FindComponentByType("Moves")) {
        leftTo_ = e.Host().QuitRequested() ? "(quit)" : e.CurrentScene();
        // Drain is not reached on this path, so the log lines are collected here.
        for (auto& line : e.Log().TakeNew()) logged_.insert(line);
        broken_ = true;
        return false;
    }
    Drain();
    return true;
}

// Gives each picture path a fixed number. A path seen before keeps its first number and sprite, so
// saved states can hold the number alone.
int RoomPlayer::Intern(const kh::Sprite& s) {
    auto [it, added] = spriteIndex_.emplace(s.path, static_cast<int>(sprites_.size()));
    if (added) sprites_.push_back(s);
    return it->second;
}

ObjectState RoomPlayer::Read(std::size_t i) {
    const kh::Object& o = *objs_[i];
    ObjectState s{.active = o.ActiveSelf(), .pos = o.LocalPosition()};
    if (const kh::Image* img = images_[i]) {
        s.image = img->enabled;
        // Most pictures never change: compare with the start before looking up.
        if (i < base_.size() && base_[i].sprite >= 0 &&
            sprites_[static_cast<std::size_t>(base_[i].sprite)] == img->sprite)
            s.sprite = base_[i].sprite;
        else
            s.sprite = Intern(img->sprite);
    }
    return s;
}

// Sets each box's entered digits and wheel pictures back to zero, so that states differing only in
// half-dialled codes get the same key.
void RoomPlayer::NormaliseDigits() {
    for (LumoboxAnswer* b : boxes_) {
        b->buttonNumber.assign(4, 0);
        for (auto& button : b->boxButton)
            if (button)
                if (auto* img = button->GetComponent<kh::Image>()) img->sprite = b->boxPicture.at(0);
    }
}

Flags RoomPlayer::ReadFlags() const {
    Flags f;
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = flags_->flags.at(i);
    return f;
}

// Changes the live room as well, since the wheels are reset first. The changes are stored in
// rising object order, which Restore relies on.
StateKey RoomPlayer::Capture(Phase phase) {
    NormaliseDigits();
    std::vector<StateKey::Change> changes;
    for (std::size_t i = 0; i < objs_.size(); ++i) {
        ObjectState s = Read(i);
        if (!(s == base_[i])) changes.push_back({static_cast<std::uint32_t>(i), s});
    }
    return StateKey(phase, ReadFlags(), std::move(changes));
}

void RoomPlayer::Restore(const StateKey& key) {
    if (broken_) {
        if (const kh::Status booted = Boot(); !booted)
            throw std::runtime_error("cannot start the room again: " + booted.Message());
    }
    const Flags& flags = key.FlagsSet();
    for (std::size_t i = 0; i < flags.size(); ++i) flags_->flags[i] = flags[i];
    auto change = key.Changes().begin();
    for (std::size_t i = 0; i < objs_.size(); ++i) {
        ObjectState s = base_[i];
        // Walks the changes alongside the objects. With changes for objects 4 and 9, object 4
        // takes the first and moves the cursor on to 9; the objects between them return to base_.
        if (change != key.Changes().end() && change->object == i) s = (change++)->state;
        kh::Object& o = *objs_[i];
        if (o.ActiveSelf() != s.active) o.SetActive(s.active);
        if (!(o.LocalPosition() == s.pos)) o.SetLocalPosition(s.pos);
        if (kh::Image* img = images_[i]) {
            img->enabled = s.image;
            if (s.sprite >= 0 && !(img->sprite == sprites_[static_cast<std::size_t>(s.sprite)]))
                img->sprite = sprites_[static_cast<std::size_t>(s.sprite)];
        }
    }
    NormaliseDigits();
}

bool RoomPlayer::Windowed() const {
    // A window can be active and yet lie off the canvas, so its rectangle is tested too.
    for (kh::Object* w : windows_)
        if (w->ActiveInHierarchy() && w->WorldRect().Intersects(kh::kCanvasRect)) return true;
    return false;
}

kh::Vec3 RoomPlayer::RoomsAt() const {
    return rooms_->LocalPosition();
}

kh::Vec3 RoomPlayer::ItemsAt() const {
    return items_->LocalPosition();
}

std::vector<OnScreen> RoomPlayer::Buttons() {
    std::vector<OnScreen> listed;
    for (const kh::TapTarget& t : kh::TapTargets(*e_)) {
        // Taps go straight to the button under the point: an ad is closed as soon as
        // it shows (Drain) and no list is ever opened, so only buttons are listed.
        if (!t.button) continue;
        OnScreen l{t.path, t.name, t.at, {}, nullptr};
        for (auto& b : *t.bindings) {
            if (!b.handler) continue;
            l.handlers.push_back(b.handler->typeName + "." + b.handler->name);
            // Keeps a pointer to the binding itself, not a copy, so it must not be used after the
            // button's bindings are gone.
            if (b.handler->name == "AnswerButton" && dynamic_cast<LumoboxAnswer*>(b.target.Get())) l.answer = &b;
        }
        listed.push_back(std::move(l));
    }
    return listed;
}

}  // namespace explorer
