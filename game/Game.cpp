#include "game/Game.h"

#include <charconv>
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

template <class Store>
std::vector<bool>& FlagsOf(const char* what) {
    Store* store = kh::Scenes::FindComponent<Store>();
    if (!store) throw std::invalid_argument(std::string("no live ") + what);
    return store->flags;
}

std::string FlagsJson(const char* name, const std::vector<bool>& flags) {
    std::string out = std::string("{\"") + name + "\":[";
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i) out += ',';
        out += flags[i] ? '1' : '0';
    }
    return out + "]}";
}

// A number as the driver prints one: the shortest digits that read back as the same
// double, always with a fraction or an exponent so that it stays a number with one.
std::string JsonNumber(double v) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    std::string out(buf, end);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

template <class Store>
void SetFlag(const kh::ScriptExtensions::Args& a, const char* what) {
    if (a.size() != 2 || (a[1] != "0" && a[1] != "1")) throw std::invalid_argument("usage: I 0|1");
    auto index = kh::ParseInteger(a[0]);
    auto& flags = FlagsOf<Store>(what);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= flags.size())
        throw std::invalid_argument(std::string("no entry ") + a[0] + " in " + what);
    flags[static_cast<std::size_t>(*index)] = a[1] == "1";
}

}  // namespace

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
    driver.AddCommand("setflag I 0|1", [](const auto& a) { SetFlag<FlagManager>(a, "FlagManager"); });
    driver.AddCommand("setgdflag I 0|1", [](const auto& a) { SetFlag<GdManager>(a, "GdManager"); });
    driver.AddQuery("flags", [](const auto&) { return FlagsJson("flags", FlagsOf<FlagManager>("FlagManager")); });
    driver.AddQuery("sounds", [](const auto&) {
        // Sound effects that actually played; none without a manager.
        std::string out = "{\"sounds\":[";
        if (auto* audio = kh::Scenes::FindComponent<AudioManager>()) {
            auto played = audio->TakePlayed();
            for (std::size_t i = 0; i < played.size(); ++i) out += (i ? "," : "") + std::to_string(played[i]);
        }
        return out + "]}";
    });
    driver.AddQuery("gdflags", [](const auto&) { return FlagsJson("gdflags", FlagsOf<GdManager>("GdManager")); });
    driver.AddQuery("fade", [](const auto&) {
        // What the fader draws over the screen this frame; nothing outside a transition.
        const auto* fader = kh::Scenes::FindComponent<FadeManager>();
        const bool fading = fader && fader->IsFading() && fader->BlackTexture();
        return std::string("{\"fading\":") + (fading ? "true" : "false") +
               ",\"alpha\":" + JsonNumber(fading ? fader->FadeAlpha() : 0.0f) + "}";
    });
}

}  // namespace game
