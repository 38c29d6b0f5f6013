/*
 * Plays a timed sequence if its flag is armed: one Anime1 call schedules four steps, 1.5 seconds
 * apart, and the last changes the view and disarms the flag. Steps are scheduled by name, so the
 * names given to Invoke must match those registered as Delayed in Bind.
 */
#include "game/room/LumoAnime1.h"

#include "game/room/Panels.h"
#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"

namespace game {

namespace {
constexpr int kBehindTheBed = 55;
}

void LumoAnime1::Anime1() {
    if (!FlagManager::Instance().Get(flag::BedAnimationArmed)) return;
    // The steps belong to this component: leaving the room drops those not yet run.
    Invoke("mo1", 1.0);
    Invoke("mo2", 2.5);
    Invoke("mo3", 4.0);
    Invoke("mo4", 5.5);
}

void LumoAnime1::mo4() {
    Panels::ShowView(PanelRooms, kBehindTheBed);
    // Disarming comes last, so a sequence cut short stays armed and the next Anime1 call starts it
    // from the beginning.
    FlagManager::Instance().Set(flag::BedAnimationArmed, false);
}

void LumoAnime1::Bind(kh::Registry& r) {
    auto type = r.Type<LumoAnime1>("LumoAnime1");
    type.Field("PanelRooms", &LumoAnime1::PanelRooms)
        .Field("bed1", &LumoAnime1::bed1)
        .Field("bed2", &LumoAnime1::bed2)
        .Field("bed3", &LumoAnime1::bed3)
        .Handler("Anime1", &LumoAnime1::Anime1)
        .Delayed("mo1", &LumoAnime1::mo1)
        .Delayed("mo2", &LumoAnime1::mo2)
        .Delayed("mo3", &LumoAnime1::mo3)
        .Delayed("mo4", &LumoAnime1::mo4);
    Panels::RegisterViews(type, &LumoAnime1::PanelRooms, kBehindTheBed, kBehindTheBed);
}

}  // namespace game
