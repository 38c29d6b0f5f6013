/*
 * Hands the game's component types to the engine's registry and adds the game's own commands and
 * queries to the automation driver. The flag commands and flag queries share FlagsOf, which looks
 * up the live FlagManager or GdManager and throws when there is none. The sounds and fade queries
 * instead take a missing component to mean that nothing played or no transition is running. No
 * component found in a scene is kept between calls.
 */
#include "game/Game.h"

#include <stdexcept>
#include <string>

#include "game/ads/AdMaioMovie.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdmobBG.h"
#include "game/ads/AdmobEND.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BgmManager.h"
#include "game/audio/SEmizu.h"
#include "game/audio/Se_go.h"
#include "game/audio/Se_go2.h"
#include "game/consent/Example.h"
#include "game/consent/gdprSystem.h"
#include "game/room/Caption.h"
#include "game/room/Daiarogu.h"
#include "game/room/HintWindow.h"
#include "game/room/IconShowDel.h"
#include "game/room/ImageDel.h"
#include "game/room/StateOverlays.h"
#include "game/room/ItemIcon.h"
#include "game/room/ItemWaku.h"
#include "game/room/LumoAnime1.h"
#include "game/room/LumoboxAnswer.h"
#include "game/room/MoveAboutItems.h"
#include "game/room/Moves.h"
#include "game/room/MovesWindow.h"
#include "game/room/SpotCaption.h"
#include "game/scenes/EndSystem.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/MoveEnd.h"
#include "game/scenes/MovesTitle.h"
#include "game/scenes/NowNetwork.h"
#include "game/scenes/TextLocalizer.h"
#include "game/scenes/load_icon.h"
#include "game/scenes/nowload.h"
#include "game/scenes/splashMove.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"

namespace game {

namespace {

// Returns a reference to the store's own vector, not a copy, so SetFlag writes straight into the
// running game's flags. `what` serves only to word the error.
template <class Store>
std::vector<bool>& FlagsOf(const char* what) {
    Store* store = kh::Scenes::FindComponent<Store>();
    if (!store) throw std::invalid_argument(std::string("no live ") + what);
    return store->flags;
}

// A flag store as the driver shows it: 0 or 1 per flag.
void WriteFlags(kh::FieldSink& out, const std::vector<bool>& flags) {
    out.Array([&](kh::FieldSink& list) {
        for (bool f : flags) list.Int(f ? 1 : 0);
    });
}

// Takes the index and the new value, without the command's name: the arguments "3" and "1" turn
// flag 3 on. Everything is checked before the write, so a refused command leaves the flags as they
// were.
template <class Store>
void SetFlag(const kh::ScriptExtensions::Args& a, const char* what) {
    // The count is tested first, because a[1] may be read only when there are two arguments.
    if (a.size() != 2 || (a[1] != "0" && a[1] != "1")) throw std::invalid_argument("usage: I 0|1");
    auto index = kh::ParseInteger(a[0]);
    auto& flags = FlagsOf<Store>(what);
    // Text that is no integer, a negative index and one past the end all end here. With 10 flags,
    // 9 is the last index accepted, and -1 and 10 throw. The sign is tested before the cast to an
    // unsigned type.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= flags.size())
        throw std::invalid_argument(std::string("no entry ") + a[0] + " in " + what);
    flags[static_cast<std::size_t>(*index)] = a[1] == "1";
}

}  // namespace

// A component type gets its name, fields and handlers into the registry through its Bind, so a new
// type needs a call here too. The types bound in the loop must all declare Bind with the same
// signature, or the list has no common element type and does not compile.
void RegisterTypes(kh::Registry& r) {
    FlagManager::Bind(r);
    GdManager::Bind(r);
    Moves::Bind(r);
    FadeManager::Bind(r);
    splashMove::Bind(r);
    MovesTitle::Bind(r);
    NowNetwork::Bind(r);
    nowload::Bind(r);
    load_icon::Bind(r);
    MovesWindow::Bind(r);
    Daiarogu::Bind(r);
    MoveEnd::Bind(r);
    TextLocalizer::Bind(r);
    Example::Bind(r);
    gdprSystem::Bind(r);
    AdmobHeader::Bind(r);
    AdmobFooter::Bind(r);
    AdmobBG::Bind(r);
    AdmobEND::Bind(r);
    AdMovie::Bind(r);
    AdMaioMovie::Bind(r);
    // Room play and audio.
    for (auto bind :
         {&ItemWaku::Bind, &IconShowDel::Bind, &ItemIcon::Bind, &ImageDel::Bind, &StateOverlays::Bind, &MoveAboutItems::Bind,
          &Lumobox1Answer::Bind, &Lumobox2Answer::Bind, &Lumobox3Answer::Bind, &Lumobox4Answer::Bind, &LumoAnime1::Bind,
          &AudioManager::Bind, &BgmManager::Bind, &SEmizu::Bind, &Se_go::Bind, &Se_go2::Bind, &EndSystem::Bind})
        bind(r);
    // The room's words and hints, beside its handlers.
    Caption::Bind(r);
    SpotCaption::Bind(r);
    HintWindow::Bind(r);
}

void RegisterScriptExtensions(kh::ScriptExtensions& driver) {
    // The template argument picks the store; the string is only its name in error messages.
    driver.AddCommand("setflag I 0|1", [](const auto& a) { SetFlag<FlagManager>(a, "FlagManager"); });
    driver.AddCommand("setgdflag I 0|1", [](const auto& a) { SetFlag<GdManager>(a, "GdManager"); });
    driver.AddQuery("flags", [](const auto&, kh::QueryAnswer& out) {
        WriteFlags(out["flags"], FlagsOf<FlagManager>("FlagManager"));
    });
    driver.AddQuery("sounds", [](const auto&, kh::QueryAnswer& out) {
        // Sound effects that actually played; none without a manager.
        std::vector<int> played;
        // TakePlayed empties the record as it reads it, so a second query straight after the first
        // answers with an empty list.
        if (auto* audio = kh::Scenes::FindComponent<AudioManager>()) played = audio->TakePlayed();
        out["sounds"].Array([&](kh::FieldSink& list) {
            for (int n : played) list.Int(n);
        });
    });
    driver.AddQuery("gdflags", [](const auto&, kh::QueryAnswer& out) {
        WriteFlags(out["gdflags"], FlagsOf<GdManager>("GdManager"));
    });
    driver.AddQuery("fade", [](const auto&, kh::QueryAnswer& out) {
        // What the fader draws over the screen this frame; nothing outside a transition.
        const auto* fader = kh::Scenes::FindComponent<FadeManager>();
        // The order matters: the fader is tested for null before it is asked anything. A
        // transition without a texture counts as not fading, since nothing would be drawn.
        const bool fading = fader && fader->IsFading() && fader->BlackTexture();
        out["fading"].Bool(fading);
        out["alpha"].Number(fading ? fader->FadeAlpha() : 0.0f);
    });
}

}  // namespace game
