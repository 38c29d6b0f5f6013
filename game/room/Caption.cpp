/*
 * Shows one line of words by raising the alpha of its strip and label, and hides it by lowering
 * them again. Show sets the words and the time they went up; Update plays out that time and also
 * watches the taken flags, calling Show when one turns on. SayMisfit shares misfitFor_ with
 * Update, which forgets it when the selection changes. Start must run before any Show, since Fade
 * scales the alphas read there.
 */
#include "game/room/Caption.h"

#include "game/audio/PlayerSettings.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "platform/App.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace game {

namespace {

constexpr float kFadeSeconds = 0.25f;

// The lowest selected item number from 1 to 10, or 0 when none is selected.
int SelectedItem(const std::vector<bool>& flags) {
    for (int n = 1; n <= 10; ++n)
        if (flags[static_cast<std::size_t>(flag::Selected(n))]) return n;
    return 0;
}

}  // namespace

void Caption::Start() {
    if (auto* img = strip->GetComponent<kh::Image>()) stripAlpha_ = img->color.a;
    if (auto* text = label->GetComponent<kh::Text>()) labelAlpha_ = text->color.a;
    if (fill)
        if (auto* img = fill->GetComponent<kh::Image>()) fillAlpha_ = img->color.a;
    // Hides the caption only after the scene's alphas are read; the other way round they would be
    // read as 0 and no caption could ever be seen.
    Fade(0);
}

void Caption::Show(const std::string& text) {
    // With the words switched off the room is silent: nothing refuses out loud, no
    // name is shown.
    if (!player::RoomWords()) return;
    // A caption still showing is replaced, and its time starts afresh.
    shown_ = text;
    shownAt_ = kh::Time::Now();
    if (auto* t = label->GetComponent<kh::Text>()) t->text = text;
    Fade(1);
}

void Caption::SayMisfit() {
    const int selected = SelectedItem(FlagManager::Instance().flags);
    if (selected == 0 || selected == misfitFor_) return;
    // Noted before Show, so a refusal counts as said even while the words are switched off.
    misfitFor_ = selected;
    Show(misfitWords.ForDevice());
}

void Caption::Fade(float alpha) {
    if (auto* img = strip->GetComponent<kh::Image>()) img->color.a = stripAlpha_ * alpha;
    if (auto* text = label->GetComponent<kh::Text>()) text->color.a = labelAlpha_ * alpha;
    if (fill)
        if (auto* img = fill->GetComponent<kh::Image>()) img->color.a = fillAlpha_ * alpha;
}

// Taking an item is seen in the flags, whichever handler took it; the flags the
// room starts with (a continued game) say nothing.
void Caption::Update() {
    const auto& flags = FlagManager::Instance().flags;
    // Selecting another item, or none, for a frame lets the words be said again for the earlier
    // one.
    if (SelectedItem(flags) != misfitFor_) misfitFor_ = 0;
    for (int i = 0; i < kTakenCount; ++i) {
        const bool now = flags[static_cast<std::size_t>(kFirstTaken + i)];
        const bool was = taken_[static_cast<std::size_t>(i)];
        taken_[static_cast<std::size_t>(i)] = now;
        // The flag's state is stored above before this test, so each change from clear to set
        // speaks once. The first pass has primed_ false and merely records.
        if (!primed_ || !now || was) continue;
        // The battery taken second, while the other one is held.
        const int pieceA = flag::Item3PieceA - kFirstTaken, pieceB = flag::Item3PieceB - kFirstTaken;
        const bool second = (i == pieceA && flags[flag::Item3PieceB]) || (i == pieceB && flags[flag::Item3PieceA]);
        // Entries 0 to 10 of taken belong to flags 78 to 88; entry 11 is for the second battery.
        const std::size_t at = static_cast<std::size_t>(second ? kTakenCount : i);
        Show(taken.at(at).ForDevice());
    }
    primed_ = true;
    if (shownAt_ < 0) return;
    // Time is the engine's: a fixed frame time plays it out the same every run.
    const double age = kh::Time::Now() - shownAt_;
    if (age >= seconds + kFadeSeconds) {
        shownAt_ = -1;
        shown_.clear();
        if (auto* t = label->GetComponent<kh::Text>()) t->text.clear();
        Fade(0);
    } else if (age > seconds) {
        // With seconds at 1.5 the words stay full until then, are at half alpha at 1.625 and are
        // hidden from 1.75.
        Fade(static_cast<float>(1 - (age - seconds) / kFadeSeconds));
    }
}

Caption::Snapshot Caption::Take() const {
    return {FlagManager::Instance().flags, PanelRooms->LocalPosition().x, PanelItems->LocalPosition().x};
}

// Compares with a Snapshot taken before the tap. Of the panels only x counts, so a vertical move
// goes unseen.
bool Caption::Unchanged(const Snapshot& before) const {
    return FlagManager::Instance().flags == before.flags && PanelRooms->LocalPosition().x == before.rooms &&
           PanelItems->LocalPosition().x == before.items;
}

kh::Status Caption::Validate() const {
    kh::Status refs =
        MissingRefs({{"strip", &strip}, {"label", &label}, {"PanelRooms", &PanelRooms}, {"PanelItems", &PanelItems}});
    if (!refs) return refs;
    const std::size_t want = kTakenCount + 1;
    if (taken.size() != want) return kh::Error{"", "taken needs " + std::to_string(want) + " entries"};
    if (!label->GetComponent<kh::Text>()) return kh::Error{"", "label needs a Text"};
    // Written as a negation so that NaN is refused as well.
    if (!(seconds > 0)) return kh::Error{"", "seconds must be more than 0"};
    return {};
}

void Caption::Bind(kh::Registry& r) {
    r.Type<Caption>("Caption")
        .Field("strip", &Caption::strip)
        .Field("label", &Caption::label)
        .Field("fill", &Caption::fill)
        .Field("PanelRooms", &Caption::PanelRooms)
        .Field("PanelItems", &Caption::PanelItems)
        .Field("taken", &Caption::taken)
        .Field("misfitWords", &Caption::misfitWords)
        .Field("seconds", &Caption::seconds);
}

}  // namespace game
