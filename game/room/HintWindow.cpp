/*
 * Picks the hint step that fits the flags and shows its levels up to the one revealed. Start
 * parses the conditions, Current finds the step, and Refresh compares step and level with what is
 * shown before it rebuilds the words. More only raises level_ and lets Refresh do the rest. The
 * note under the button is separate: WhyNoVideo and WhyNoAd write it when called.
 */
#include "game/room/HintWindow.h"

#include "game/audio/AudioManager.h"
#include "game/room/Caption.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "platform/App.h"
#include "platform/Ui.h"
#include "platform/VideoAds.h"

namespace game {

namespace {
constexpr int kWindowSound = 8;
}

void HintWindow::Start() {
    conditions_.resize(when.size());
    // Each was read when the scene loaded (Validate).
    for (std::size_t i = 0; i < when.size(); ++i) conditions_[i] = FlagCondition::Parse(when[i]).value_or({});
    // step_ starts at -2, which Current never returns, so this first call always fills the window,
    // even with the fallback.
    Refresh();
}

// The order of `when` is the priority: where several conditions hold, the earliest wins, and an
// empty one hides the steps after it.
int HintWindow::Current() const {
    const auto& flags = FlagManager::Instance().flags;
    for (std::size_t i = 0; i < conditions_.size(); ++i)
        if (conditions_[i].Holds(flags)) return static_cast<int>(i);
    return -1;
}

const std::string& HintWindow::Words(int step, int lvl) const {
    // Levels count from 1 but texts from 0: step 2, level 1 is entry 2 * 3 + 1 - 1 = 6.
    const std::size_t at = static_cast<std::size_t>(step * kLevels + lvl - 1);
    return texts.at(at).ForDevice();
}

// At the last level the button is dimmed and a tap on it does nothing.
void HintWindow::More() {
    // This test is what stops the tap, as ShowMore changes only the look. A negative step_ has no
    // levels to reveal.
    if (level_ >= kLevels || step_ < 0) return;
    AudioManager::Instance().PlaySE(kWindowSound);
    ++level_;
    Refresh();
}

void HintWindow::WhyNoVideo() {
    if (!note) return;
    // With a network the note is emptied, so an earlier reason does not linger.
    note->GetComponent<kh::Text>()->text =
        kh::App().NetworkReachable() ? "" : offline.ForDevice();
}

void HintWindow::WhyNoAd() {
    if (!note) return;
    std::string& words = note->GetComponent<kh::Text>()->text;
    // The network is asked first: offline is given as the reason even if no ad is ready either.
    if (!kh::App().NetworkReachable())
        words = offline.ForDevice();
    else if (!kh::VideoAds::IsReady())
        words = notReady.ForDevice();
    else
        words.clear();
}

void HintWindow::ShowMore(bool enabled) {
    if (!more) return;
    const float alpha = enabled ? 1.0f : 0.35f;
    if (auto* image = more->GetComponent<kh::Image>()) image->color.a = alpha;
    for (const auto& child : more->Children())
        if (auto* label = child->GetComponent<kh::Text>()) label->color.a = alpha;
}

// The step follows the flags every frame; the words are rebuilt only when the step
// or the level changed.
void HintWindow::Update() {
    Refresh();
}

void HintWindow::Refresh() {
    const int step = Current();
    if (step != step_) {
        step_ = step;
        // A new step falls through to the rebuild even when level 1 was already shown, since its
        // words differ.
        level_ = 1;
    } else if (level_ == shownLevel_) {
        return;
    }
    shownLevel_ = level_;
    auto* words = text->GetComponent<kh::Text>();
    auto* counter = level->GetComponent<kh::Text>();
    if (step < 0) {
        words->text = fallback.ForDevice();
        counter->text.clear();
        ShowMore(false);
        return;
    }
    ShowMore(level_ < kLevels);
    std::string all;
    // Earlier levels stay on show: at level 2 the window holds both texts with a blank line
    // between, and the counter reads "2 / 3".
    for (int l = 1; l <= level_; ++l) all += (l > 1 ? "\n\n" : "") + Words(step, l);
    words->text = std::move(all);
    counter->text = std::to_string(level_) + " / " + std::to_string(kLevels);
}

kh::Status HintWindow::Validate() const {
    // References come first because the next test reads through them; note is optional and needs a
    // Text only when set.
    if (kh::Status refs = MissingRefs({{"text", &text}, {"level", &level}}); !refs) return refs;
    if (!text->GetComponent<kh::Text>() || !level->GetComponent<kh::Text>() || (note && !note->GetComponent<kh::Text>()))
        return kh::Error{"", "text, level and note need a Text each"};
    if (plans.size() != when.size()) return kh::Error{"", "when and plans need the same number of entries"};
    if (texts.size() != when.size() * kLevels)
        return kh::Error{"", "texts needs " + std::to_string(kLevels) + " entries per step"};
    // Refusing an unreadable condition here matters: Start would replace it with the empty one,
    // which always holds.
    for (const std::string& w : when)
        if (auto c = FlagCondition::Parse(w); !c) return c.error();
    return {};
}

void HintWindow::Bind(kh::Registry& r) {
    r.Type<HintWindow>("HintWindow")
        .Field("text", &HintWindow::text)
        .Field("level", &HintWindow::level)
        .Field("when", &HintWindow::when)
        .Field("plans", &HintWindow::plans)
        .Field("texts", &HintWindow::texts)
        .Field("fallback", &HintWindow::fallback)
        .Field("more", &HintWindow::more)
        .Field("note", &HintWindow::note)
        .Field("offline", &HintWindow::offline)
        .Field("notReady", &HintWindow::notReady)
        .Handler("More", &HintWindow::More)
        .Handler("WhyNoVideo", &HintWindow::WhyNoVideo)
        .Handler("WhyNoAd", &HintWindow::WhyNoAd);
}

}  // namespace game
