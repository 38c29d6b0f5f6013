/*
 * Turns a rule table into effects: Run finds the rule through Holds, then passes its steps one by
 * one to Perform, which changes flags, plays sounds or moves what Targets points to. The chosen
 * rule's conditions are read before its first step, so a flag set by a step cannot change the
 * choice.
 */
#include "game/room/RoomScript.h"

#include "game/audio/AudioManager.h"
#include "game/room/ItemFrames.h"
#include "game/room/Panels.h"
#include "game/state/FlagManager.h"

namespace game {

namespace room {

namespace {
// Checked only when a step needs the panel, so a table without such steps can leave it null.
const kh::Ref<kh::Object>& Need(const kh::Ref<kh::Object>* target) {
    if (!target) throw kh::NullReference("this component has no panel for that step");
    return *target;
}
}  // namespace

// An empty list holds, so a rule without conditions is a fallback and hides the rules after it.
bool Holds(const std::vector<Cond>& when) {
    for (const Cond& c : when)
        if (FlagManager::Instance().Get(c.flag) != c.value) return false;
    return true;
}

void Perform(const Step& s, const Targets& t) {
    switch (s.op) {
        case Op::Sound:
            AudioManager::Instance().PlaySE(s.a);
            break;
        case Op::View:
            Panels::ShowView(Need(t.rooms), s.a);
            break;
        case Op::Page:
            Panels::ShowPage(Need(t.items), s.a, s.b);
            break;
        case Op::Set:
            FlagManager::Instance().Set(s.a, true);
            break;
        case Op::Clear:
            FlagManager::Instance().Set(s.a, false);
            break;
        case Op::HideFrame:
            if (!t.frames) throw kh::NullReference("this component has no selection frames");
            t.frames->Frame(s.a)->SetActive(false);
            break;
    }
}

bool Run(const std::vector<Rule>& rules, const Targets& t) {
    for (const Rule& r : rules) {
        if (!Holds(r.when)) continue;
        for (const Step& s : r.steps) Perform(s, t);
        return true;
    }
    return false;
}

}  // namespace room

}  // namespace game
