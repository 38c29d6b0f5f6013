#include "game/room/Moves.h"

#include "game/room/Panels.h"
#include "game/state/FlagManager.h"

void Moves::ShowView(int view) { Panels::ShowView(PanelRooms, view); }
void Moves::ShowPage(int item, int page) { Panels::ShowPage(PanelItems, item, page); }
void Moves::Save() { FlagManager::Instance().SaveFlags(); }

void Moves::Bind(kh::Registry& r) {
    auto type = r.Type<Moves>("Moves");
    type.Field("PanelRooms", &Moves::PanelRooms).Field("PanelItems", &Moves::PanelItems).Handler("Save", &Moves::Save);
    Panels::RegisterViews(type, &Moves::PanelRooms, 1, Panels::kViewCount);
    Panels::RegisterPages(type, &Moves::PanelItems);
}
