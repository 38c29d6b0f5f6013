/*
 * Opens an item's close-up by running that item's rules on the item panel, with the page chosen
 * from flags. The rules of one item exclude each other, so at most one page fits, and none does
 * while the item is not selected.
 */
#include "game/room/MoveAboutItems.h"

#include <string>
#include <vector>

#include "game/room/Panels.h"
#include "game/room/RoomScript.h"
#include "game/state/FlagIndex.h"

namespace game {

using namespace room;
using namespace flag;

namespace {

// Openers: the item selected and taken; item 3 by the pieces held, item 10 by its
// form.
const std::vector<Rule>& Opener(int item) {
    // Entry n - 1 holds item n's rules. For item 3, either piece alone gives page 1 and both give
    // page 2; with neither piece no rule holds.
    static const std::vector<std::vector<Rule>> table = {
        {{{If(Selected(1)), If(Item1Taken)}, {Page(1, 1)}}},
        {{{If(Selected(2)), If(Item2Taken)}, {Page(2, 1)}}},
        {{{If(Selected(3)), If(Item3PieceA), IfNot(Item3PieceB)}, {Page(3, 1)}},
         {{If(Selected(3)), IfNot(Item3PieceA), If(Item3PieceB)}, {Page(3, 1)}},
         {{If(Selected(3)), If(Item3PieceA), If(Item3PieceB)}, {Page(3, 2)}}},
        {{{If(Selected(4)), If(Taken(4))}, {Page(4, 1)}}},
        {{{If(Selected(5)), If(Taken(5))}, {Page(5, 1)}}},
        {{{If(Selected(6)), If(Taken(6))}, {Page(6, 1)}}},
        {{{If(Selected(7)), If(Taken(7))}, {Page(7, 1)}}},
        {{{If(Selected(8)), If(Taken(8))}, {Page(8, 1)}}},
        {{{If(Selected(9)), If(Taken(9))}, {Page(9, 1)}}},
        {{{If(Selected(10)), If(Taken(10)), IfNot(Item10SecondForm)}, {Page(10, 1)}},
         {{If(Selected(10)), If(Taken(10)), If(Item10SecondForm)}, {Page(10, 2)}}},
    };
    return table[static_cast<std::size_t>(item - 1)];
}

}  // namespace

void MoveAboutItems::OpenItem(int item) {
    // The rules here contain page steps only, so the item panel is the one target supplied.
    room::Run(Opener(item), Targets{nullptr, &PanelItems, nullptr});
}

void MoveAboutItems::Bind(kh::Registry& r) {
    auto type = r.Type<MoveAboutItems>("MoveAboutItems");
    type.Field("PanelItems", &MoveAboutItems::PanelItems);
    // Each handler copies n, because the loop variable is gone by the time the handler is called.
    for (int n = 1; n <= 10; ++n)
        type.Handler("OpenItem" + std::to_string(n), [n](MoveAboutItems& self) { self.OpenItem(n); });
    Panels::RegisterPages(type, &MoveAboutItems::PanelItems);
}

}  // namespace game
