#pragma once
// The words of one refusing spot: bound before and after the spot's own handlers on
// the same tap, it says why when the tap changed nothing. Its rules are tried in
// order on the flags as they were before the tap (see FlagCondition); a spot that
// takes an item says once that the selected item does not fit, when no rule did. A
// tap that did change something may say its first-time line.
#include <string>
#include <vector>

#include "game/room/Caption.h"
#include "game/room/FlagCondition.h"
#include "platform/Component.h"
#include "platform/Registry.h"
#include "game/text/Translation.h"

namespace game {

// The words a spot says when a tap on it changed nothing.
class SpotCaption : public kh::Component {
public:
    std::vector<std::string> when;
    std::vector<Translation> words;
    bool misfit = false;
    // Said once, the first time a tap on the spot changes something: what a close-up
    // with nothing to tap in it shows, so that the player can cross it off.
    Translation first;
    // Said whenever the spot opens its close-up with an item selected, when nothing
    // in that close-up takes an item: the item was tried, and the player hears so.
    Translation withItem;
    // Whether the rules' words are said only on the first tap they hold for.
    bool once = false;

    void Before();
    void After();

    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Start() override;

private:
    std::vector<FlagCondition> rules_;
    FlagCondition selected_;
    Caption::Snapshot before_;
    bool armed_ = false;
    bool saidFirst_ = false;
    bool saidRule_ = false;
};

}  // namespace game
