#pragma once
// The hint for where the player is: for the current flags, the first step of the
// room's hints whose condition holds (see FlagCondition), in three levels revealed
// one by one with More: a nudge where to look, what to use, the answer. A new step
// starts again at its first level. Each step also carries its plan, the taps its
// answer names, for whoever follows the hints by machine.
#include <string>
#include <vector>

#include "game/room/FlagCondition.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "game/text/Translation.h"

namespace game {

// The hint window: the hint for the current flags, three levels deep.
class HintWindow : public kh::Component {
public:
    static constexpr int kLevels = 3;

    kh::Ref<kh::Object> text;   // the hint's words (a Text)
    kh::Ref<kh::Object> level;  // "1 / 3" (a Text)
    // Optional: the "Next hint" button, dimmed at the last level, and a Text that
    // says why a video did not play.
    kh::Ref<kh::Object> more;
    kh::Ref<kh::Object> note;
    // One condition and one plan per step; kLevels texts per step.
    std::vector<std::string> when, plans;
    std::vector<Translation> texts;
    // Shown where no step applies.
    Translation fallback;
    // Why nothing plays: no network, or no ad loaded yet.
    Translation offline;
    Translation notReady;

    // Bound before the video and the ad start: says why when nothing can play.
    void WhyNoVideo();
    void WhyNoAd();

    // Reveals the next level of the step shown.
    void More();

    // The step for the flags as they are now, or -1.
    int Current() const;
    int Level() const { return level_; }
    const std::string& Plan(int step) const { return plans.at(static_cast<std::size_t>(step)); }
    // The words of one level (1..kLevels) of a step, in the system language.
    const std::string& Words(int step, int level) const;

    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
    void ShowMore(bool enabled);
    std::vector<FlagCondition> conditions_;
    int step_ = -2;  // the step shown; -2 before the first frame
    int level_ = 1;
    int shownLevel_ = 0;
};

}  // namespace game
