#include "game/room/Moves.h"

#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/audio/SoundEffects.h"
#include "game/room/Panels.h"
#include "game/scenes/FadeManager.h"
#include "game/state/FlagManager.h"
#include "platform/Runtime.h"

void Moves::ShowView(int view) { Panels::ShowView(PanelRooms, view); }
void Moves::ShowPage(int item, int page) { Panels::ShowPage(PanelItems, item, page); }
void Moves::Save() { FlagManager::Instance().SaveFlags(); }

// Nothing is saved on the way out. Destroying the controller keeps taps on the
// room's hotspots from doing anything while the room fades out.
void Moves::GameEnding1() {
    FadeManager::Instance().LoadLevel("ending1", 2.5f);
    PlaySoundEffect(9);
    AdmobHeader::bannerView.Hide();
    AdmobFooter::bannerView.Hide();
    kh::Destroy(*this);
}

void Moves::Bind(kh::Registry& r) {
    auto type = r.Type<Moves>("Moves");
    type.Field("PanelRooms", &Moves::PanelRooms).Field("PanelItems", &Moves::PanelItems).Handler("Save", &Moves::Save);
    type.Handler("GameEnding1", &Moves::GameEnding1);
    Panels::RegisterViews(type, &Moves::PanelRooms, 1, Panels::kViewCount);
    Panels::RegisterPages(type, &Moves::PanelItems);
}
