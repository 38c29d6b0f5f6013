#include "game/room/Moves.h"

#include <cmath>
#include <vector>

#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/audio/AudioManager.h"
#include "game/room/Panels.h"
#include "game/room/RoomScript.h"
#include "game/scenes/FadeManager.h"
#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"
#include "platform/Ui.h"
#include "platform/Runtime.h"

namespace game {

using namespace room;
using namespace flag;

namespace {

// tools/room/handlers.py reads these tables for the room's doc, hints and
// walkthrough: keep to the forms it knows (entries of If/IfNot rules and the step
// helpers), or teach it the new one.

// Navigation: hotspots whose target depends on what has happened in the room.
// A flag tested true, then false; a branch that is "nothing" has no rule.
const std::vector<Script>& Navigation() {
    static const std::vector<Script> table = {
        {"LRboxtavi", {{{If(Item5Used)}, {Sound(5), Sound(4), View(36)}}, {{IfNot(Item5Used)}, {Sound(5), View(30)}}}},
        {"Idou01lumo", {{{If(Item3UsedOnItem10)}, {Page(10, 4)}}, {{IfNot(Item3UsedOnItem10)}, {Page(10, 3)}}}},
        {"Idou02lumo", {{{If(Item3UsedOnItem10)}, {Set(Item10SecondForm), Page(10, 2), Sound(10)}}}},
        {"Idou03lumo", {{{}, {Clear(Item10SecondForm), Page(10, 1), Sound(10)}}}},
        {"Idou04lumo", {{{If(Item3PieceA)}, {Sound(11), View(5)}}, {{IfNot(Item3PieceA)}, {Sound(11), View(4)}}}},
        {"Idou05lumo", {{{If(Taken(6))}, {View(11)}}, {{IfNot(Taken(6))}, {View(10)}}}},
        {"Idou06lumo", {{{If(Idou08Tapped)}, {View(20)}}, {{IfNot(Idou08Tapped)}, {View(19)}}}},
        {"Idou07lumo", {{{If(Item9Used)}, {Sound(13), View(18)}}, {{IfNot(Item9Used)}, {Sound(13), View(17)}}}},
        {"Idou08lumo",
         {{{If(Idou08Tapped)}, {Sound(7)}}, {{IfNot(Idou08Tapped)}, {Sound(7), Sound(15), Set(Idou08Tapped)}}}},
        {"Idou09lumo", {{{If(Box2Open)}, {View(15)}}, {{IfNot(Box2Open)}, {View(7)}}}},
        {"Idou10lumo", {{{If(Item3PieceB)}, {View(27), Sound(12)}}, {{IfNot(Item3PieceB)}, {View(26), Sound(12)}}}},
        {"Idou11lumo",
         {{{If(Item4Used), If(Item5Used), If(Item1Taken)}, {View(31)}},
          {{If(Item4Used), If(Item5Used), IfNot(Item1Taken)}, {View(30)}},
          {{If(Item4Used), IfNot(Item5Used), IfNot(Item1Taken)}, {View(29)}},
          {{IfNot(Item4Used), IfNot(Item5Used), IfNot(Item1Taken)}, {View(28)}}}},
        {"Idou12lumo", {{{If(Taken(8))}, {View(38), Sound(19)}}, {{IfNot(Taken(8))}, {View(37), Sound(19)}}}},
        {"Idou13lumo", {{{If(Taken(9))}, {View(46), Sound(19)}}, {{IfNot(Taken(9))}, {View(45), Sound(19)}}}},
        {"Idou14lumo", {{{If(Taken(4))}, {View(48)}}, {{IfNot(Taken(4))}, {View(47)}}}},
        {"Idou15lumo", {{{If(Item1Used)}, {View(51), Sound(9)}}}},
        {"Idou16lumo",
         {{{If(Item2UsedSecondSpot), If(Item1Used)}, {View(54)}},
          {{If(Item2UsedSecondSpot), IfNot(Item1Used)}, {View(53)}},
          {{IfNot(Item2UsedSecondSpot), IfNot(Item1Used)}, {View(52)}}}},
        {"Idou17lumo", {{{IfNot(Box2Open)}, {View(57)}}}},
        {"Idou18lumo", {{{If(Item6Used)}, {Set(View63Reached), View(63)}}}},
        {"Idou19lumo", {{{If(Item8Used)}, {View(67), Sound(23)}}, {{IfNot(Item8Used)}, {View(66), Sound(23)}}}},
        {"Idou20lumo", {{{If(Item6Used)}, {View(69)}}, {{IfNot(Item6Used)}, {View(65)}}}},
        {"Idou21lumo", {{{If(Taken(7))}, {View(73), Sound(24)}}, {{IfNot(Taken(7))}, {View(71)}}}},
        {"Idou22lumo", {{{If(Item2Taken)}, {View(76), Sound(24)}}, {{IfNot(Item2Taken)}, {View(74)}}}},
        {"Idou23lumo", {{{If(Taken(10))}, {View(78), Sound(24)}}, {{IfNot(Taken(10))}, {View(77), Sound(24)}}}},
        {"Idou24lumo", {{{If(Item2UsedFirstSpot)}, {View(36)}}, {{IfNot(Item2UsedFirstSpot)}, {View(35)}}}},
    };
    return table;
}

// Pickups: no precondition. Item 3 lies in two pieces; the first one taken makes
// the item held.
const std::vector<Script>& Pickups() {
    static const std::vector<Script> table = {
        {"Item1get1lumo", {{{}, {Set(Item1Taken), Set(Held(1)), Sound(1), Page(1, 1), View(31)}}}},
        {"Item2get1lumo", {{{}, {Set(Item2Taken), Set(Held(2)), Sound(1), Page(2, 1), View(76)}}}},
        {"Item3get1lumo",
         {{{If(Item3PieceB)}, {Set(Item3PieceA), Sound(1), Page(3, 2), View(5)}},
          {{}, {Set(Held(3)), Set(Item3PieceA), Sound(1), Page(3, 1), View(5)}}}},
        {"Item3get2lumo",
         {{{If(Item3PieceA)}, {Set(Item3PieceB), Sound(1), Page(3, 2), View(27)}},
          {{}, {Set(Held(3)), Set(Item3PieceB), Sound(1), Page(3, 1), View(27)}}}},
        {"Item4get1lumo", {{{}, {Set(Held(4)), Set(Taken(4)), Sound(1), Page(4, 1), View(48)}}}},
        {"Item5get1lumo", {{{}, {Set(Taken(5)), Set(Held(5)), Sound(1), Page(5, 1), View(32)}}}},
        {"Item6get1lumo", {{{}, {Set(Held(6)), Set(Taken(6)), Sound(1), View(11), Page(6, 1)}}}},
        {"Item7get1lumo", {{{}, {Set(Held(7)), Set(Taken(7)), Sound(1), View(73), Page(7, 1)}}}},
        {"Item8get1lumo", {{{}, {Set(Held(8)), Set(Taken(8)), Sound(1), View(38), Page(8, 1)}}}},
        {"Item9get1lumo", {{{}, {Set(Taken(9)), Set(Held(9)), Sound(1), Page(9, 1), View(46)}}}},
        {"Item10get1lumo", {{{}, {Set(Held(10)), Set(Taken(10)), Sound(1), View(78), Page(10, 1)}}}},
    };
    return table;
}

// Uses: the item selected and taken from its spot. Items 2, 6 and 10 are never
// used up, so they stay selected and framed.
const std::vector<Script>& Uses() {
    static const std::vector<Script> table = {
        {"Item1use1lumo",
         {{{If(Selected(1)), If(Item1Taken)},
           {View(54), Set(UsedUp(1)), Set(Item1Used), Clear(Selected(1)), Sound(4), HideFrame(1)}}}},
        {"Item2use1lumo", {{{If(Selected(2)), If(Item2Taken)}, {Set(Item2UsedFirstSpot), Sound(18), View(36)}}}},
        {"Item2use2lumo", {{{If(Selected(2)), If(Item2Taken)}, {Set(Item2UsedSecondSpot), Sound(18), View(53)}}}},
        {"Item3use1lumo",
         {{{If(Selected(3)), If(Item3PieceA), If(Item3PieceB)},
           {Set(Item3UsedOnItem10), Set(UsedUp(3)), Clear(Selected(3)), HideFrame(3), Sound(1), Page(10, 4)}}}},
        {"Item4use1lumo",
         {{{If(Selected(4)), If(Taken(4))},
           {Set(Item4Used), Sound(4), Sound(17), Set(UsedUp(4)), Clear(Selected(4)), HideFrame(4), View(29)}}}},
        {"Item5use1lumo",
         {{{If(Selected(5)), If(Taken(5))},
           {Set(Item5Used), Set(UsedUp(5)), Clear(Selected(5)), Sound(4), HideFrame(5), View(30)}}}},
        {"Item6use1lumo", {{{If(Selected(6)), If(Taken(6))}, {Set(Item6Used), Sound(22), View(68)}}}},
        // Two stages: once item 7 is in place the spot only shows it.
        {"Item7use1lumo",
         {{{If(Item7Used)}, {View(40), Sound(20)}},
          {{If(Selected(7)), If(Taken(7))},
           {Set(Item7Used), Sound(4), Set(UsedUp(7)), Clear(Selected(7)), HideFrame(7)}}}},
        {"Item8use1lumo",
         {{{If(Selected(8)), If(Taken(8))},
           {Set(Item8Used), Sound(14), View(67), Set(UsedUp(8)), Clear(Selected(8)), HideFrame(8)}}}},
        {"Item9use1lumo",
         {{{If(Selected(9)), If(Taken(9))},
           {Set(Item9Used), Set(UsedUp(9)), Clear(Selected(9)), Sound(14), View(18), HideFrame(9)}}}},
        {"Item10use1lumo", {{{If(Selected(10)), If(Taken(10)), If(Item10SecondForm)}, {Sound(10), View(42)}}}},
    };
    return table;
}

}  // namespace

bool Moves::BackFromCloseUp() {
    // The view shown is the panel's child that the panel's offset brings to the centre.
    const float shownAt = -PanelRooms->LocalPosition().x;
    for (const auto& view : PanelRooms->Children()) {
        if (!view->ActiveInHierarchy() || std::abs(view->LocalPosition().x - shownAt) > 1) continue;
        for (const auto& child : view->Children()) {
            const auto* back = child->GetComponent<kh::Button>();
            if (back && child->ActiveInHierarchy() && child->Name().ends_with("_back")) {
                kh::RunBindings(back->onClick);
                return true;
            }
        }
    }
    return false;
}

void Moves::ShowView(int view) {
    Panels::ShowView(PanelRooms, view);
}
void Moves::ShowPage(int item, int page) {
    Panels::ShowPage(PanelItems, item, page);
}
// From here on the flags in memory are a game the title can go back to.
void Moves::Start() {
    // A scene without the store (a test's) has no game to keep.
    if (auto* flags = kh::Scenes::FindComponent<FlagManager>()) flags->inPlay = true;
}

void Moves::Save() {
    FlagManager::Instance().SaveFlags();
}

void Moves::Run(const Script& script) {
    room::Run(script.rules, Targets{&PanelRooms, &PanelItems, this});
}

// Nothing is saved on the way out. Destroying the controller keeps taps on the
// room's hotspots from doing anything while the room fades out.
void Moves::GameEnding1() {
    FadeManager::Instance().LoadLevel("ending1", 2.5f);
    AudioManager::Instance().PlaySE(9);
    AdmobHeader::bannerView.Hide();
    AdmobFooter::bannerView.Hide();
    kh::Destroy(*this);
}

void Moves::Bind(kh::Registry& r) {
    auto type = r.Type<Moves>("Moves");
    type.Field("PanelRooms", &Moves::PanelRooms).Field("PanelItems", &Moves::PanelItems).Handler("Save", &Moves::Save);
    type.Handler("GameEnding1", &Moves::GameEnding1);
    ItemFrames::Register(type);
    Panels::RegisterViews(type, &Moves::PanelRooms, 1, Panels::kViewCount);
    Panels::RegisterPages(type, &Moves::PanelItems);
    for (const auto* table : {&Navigation(), &Pickups(), &Uses()})
        for (const Script& s : *table) type.Handler(s.name, [&s](Moves& self) { self.Run(s); });
}

}  // namespace game
