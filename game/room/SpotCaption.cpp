/*
 * Compares the caption's state around a tap: Before takes a snapshot, and After asks the caption
 * whether anything differs from it. A change leads to withItem or first, no change to the rules
 * and then misfit, with at most one line said per tap.
 */
#include "game/room/SpotCaption.h"

#include "game/state/FlagManager.h"
#include "platform/Runtime.h"

namespace game {

namespace {

Caption& TheCaption() {
    Caption* c = kh::Scenes::FindComponent<Caption>();
    if (!c) throw kh::NullReference("the room has no Caption");
    return *c;
}

}  // namespace

void SpotCaption::Start() {
    rules_.resize(when.size());
    // Each was read when the scene loaded (Validate).
    for (std::size_t i = 0; i < when.size(); ++i) rules_[i] = FlagCondition::Parse(when[i]).value_or({});
    selected_ = FlagCondition::Parse("sel").value_or({});
}

void SpotCaption::Before() {
    before_ = TheCaption().Take();
    armed_ = true;
}

// armed_ pairs an After with one Before, so without a fresh snapshot nothing is said.
void SpotCaption::After() {
    if (!armed_) return;
    armed_ = false;
    Caption& caption = TheCaption();
    if (!caption.Unchanged(before_)) {
        // withItem goes first and leaves saidFirst_ untouched, so the first-time line is still due
        // on a later tap with no item selected.
        if (!withItem.Empty() && selected_.Holds(before_.flags)) {
            caption.Show(withItem.ForDevice());
            return;
        }
        if (!first.Empty() && !saidFirst_) {
            saidFirst_ = true;
            caption.Show(first.ForDevice());
        }
        return;
    }
    for (std::size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].Holds(before_.flags)) {
            // saidRule_ is shared by all rules: with once set, after rule 1 has spoken rule 2
            // stays silent too, and this return also skips the misfit line.
            if (once && saidRule_) return;
            saidRule_ = true;
            caption.Show(words[i].ForDevice());
            return;
        }
    if (misfit) caption.SayMisfit();
}

kh::Status SpotCaption::Validate() const {
    if (words.size() != when.size()) return kh::Error{"", "when and words need the same number of entries"};
    for (const std::string& w : when)
        if (auto c = FlagCondition::Parse(w); !c) return c.error();
    return {};
}

void SpotCaption::Bind(kh::Registry& r) {
    r.Type<SpotCaption>("SpotCaption")
        .Field("when", &SpotCaption::when)
        .Field("words", &SpotCaption::words)
        .Field("misfit", &SpotCaption::misfit)
        .Field("first", &SpotCaption::first)
        .Field("withItem", &SpotCaption::withItem)
        .Field("once", &SpotCaption::once)
        .Handler("Before", &SpotCaption::Before)
        .Handler("After", &SpotCaption::After);
}

}  // namespace game
