#include "game/room/MovesWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

#include "game/Settings.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/Links.h"
#include "game/scenes/NetworkNotice.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "platform/App.h"
#include "platform/PrefStore.h"
#include "platform/Tween.h"

namespace game {

namespace {

constexpr int kWindowSound = 8;
constexpr int kSavedSound = 0;
constexpr int kNoFlag = -1;

// One row per window handler, run in this order: set the flag, play the window
// sound, hide the saved notice, slide the window.
struct WindowMove {
    const char* handler;
    int setFlag;
    bool hideSeikou;
    kh::Ref<kh::Object> MovesWindow::*window;
    float x;
    float time;
};

constexpr WindowMove kWindowMoves[] = {
    {"OpenHowtoplay", kNoFlag, false, &MovesWindow::Howto, 0, 1},
    {"CloseHowtoplay", flag::HowtoClosed, false, &MovesWindow::Howto, -3000, 3},
    {"CloseStory", flag::StoryClosed, false, &MovesWindow::storywindow, -7500, 0},
    {"MenuOpen", kNoFlag, false, &MovesWindow::Mneuwindow, 0, 1},
    {"MenuClose", kNoFlag, true, &MovesWindow::Mneuwindow, 3000, 3},
    {"SNSOpen", kNoFlag, false, &MovesWindow::SNSwindow, 0, 1},
    {"SNSClose", kNoFlag, true, &MovesWindow::SNSwindow, -6500, 3},
    {"HINTOpen", kNoFlag, false, &MovesWindow::HINTwindow, 0, 1},
    {"HINTClose", kNoFlag, false, &MovesWindow::HINTwindow, -9000, 3},
};

constexpr kh::Ref<kh::Object> MovesWindow::*kWindows[] = {&MovesWindow::storywindow, &MovesWindow::Howto,
                                                          &MovesWindow::Mneuwindow, &MovesWindow::SNSwindow,
                                                          &MovesWindow::HINTwindow};

// The window opened last lies over the others (how to play opened from the menu is
// read and tapped over the menu); what lies over every window stays over it.
void BringToFront(const MovesWindow& self, kh::Object& window) {
    std::size_t front = window.SiblingIndex();
    for (auto member : kWindows) {
        const kh::Object* other = (self.*member).Get();
        if (other && other != &window && other->Parent() == window.Parent())
            front = std::max(front, other->SiblingIndex());
    }
    window.SetSiblingIndex(front);
}

void Run(MovesWindow& self, const WindowMove& m) {
    if (m.setFlag != kNoFlag) FlagManager::Instance().Set(m.setFlag, true);
    AudioManager::Instance().PlaySE(kWindowSound);
    if (m.hideSeikou) self.seikou->SetActive(false);
    kh::Object& window = *(self.*m.window);
    // Windows are shown by sliding them to x = 0.
    if (m.x == 0) BringToFront(self, window);
    kh::Tween::Slide(window, {.x = m.x, .time = m.time, .isLocal = true});
}

// The link buttons: no sound, every window stays where it is.
struct Link {
    const char* handler;
    const char* url;
};

constexpr Link kLinks[] = {
    {"OnBBSgoto", settings::kBulletinBoard}, {"FollowTwitter", settings::kTwitter},
    {"FollowFacebook", settings::kFacebook}, {"GamesApp", settings::kGamesList},
    {"HintYoutube", settings::kHintVideo},
};

// Each window's close, for Escape; the order is kWindows'.
constexpr const char* kCloseHandlers[] = {"CloseStory", "CloseHowtoplay", "MenuClose", "SNSClose", "HINTClose"};

const WindowMove& MoveNamed(std::string_view handler) {
    for (const WindowMove& m : kWindowMoves)
        if (handler == m.handler) return m;
    std::abort();  // only names from this file are asked for
}

}  // namespace

bool MovesWindow::CloseTopWindow() {
    const WindowMove* close = nullptr;
    std::size_t front = 0;
    for (std::size_t i = 0; i < std::size(kWindows); ++i) {
        const kh::Object* w = (this->*kWindows[i]).Get();
        // Shown windows rest at x = 0.
        if (!w || std::abs(w->LocalPosition().x) > 1) continue;
        if (!close || w->SiblingIndex() >= front) {
            close = &MoveNamed(kCloseHandlers[i]);
            front = w->SiblingIndex();
        }
    }
    if (!close) return false;
    Run(*this, *close);
    return true;
}

void MovesWindow::Start() {
    NetworkWindow->SetActive(false);
    seikou->SetActive(false);
    const FlagManager& flags = FlagManager::Instance();
    // Shown on entry until the player has closed them once (and saved).
    if (!flags.Get(flag::HowtoClosed)) kh::Tween::Slide(*Howto, {.x = 0, .time = 1, .isLocal = true});
    if (!flags.Get(flag::StoryClosed)) kh::Tween::Slide(*storywindow, {.x = 0, .time = 0, .isLocal = true});
}

void MovesWindow::Update() { NetworkNotice::Follow(NetworkWindow); }

void MovesWindow::Save() {
    // A save that did not reach the disk must not claim success, not even with the
    // notice an earlier save of this visit left up; the store has already written
    // the error line saying why.
    if (!FlagManager::Instance().SaveFlags()) {
        seikou->SetActive(false);
        return;
    }
    // A browser says a little later whether it kept the save; until then no notice
    // is up, not even an earlier one.
    auto told = std::make_shared<bool>(false);
    kh::Prefs().WhenStored([self = kh::Ref<MovesWindow>(this), told](bool stored) {
        *told = true;
        MovesWindow* w = self.Get();
        if (!w) return;
        if (stored) AudioManager::Instance().PlaySE(kSavedSound);
        w->seikou->SetActive(stored);
    });
    if (!*told) seikou->SetActive(false);
}

void MovesWindow::Bind(kh::Registry& r) {
    auto type = r.Type<MovesWindow>("MovesWindow");
    type.Field("storywindow", &MovesWindow::storywindow)
        .Field("seikou", &MovesWindow::seikou)
        .Field("Howto", &MovesWindow::Howto)
        .Field("Mneuwindow", &MovesWindow::Mneuwindow)
        .Field("NetworkWindow", &MovesWindow::NetworkWindow)
        .Field("SNSwindow", &MovesWindow::SNSwindow)
        .Field("HINTwindow", &MovesWindow::HINTwindow)
        .Handler("Save", &MovesWindow::Save);
    for (const WindowMove& m : kWindowMoves) type.Handler(m.handler, [&m](MovesWindow& self) { Run(self, m); });
    for (const Link& l : kLinks) type.Handler(l.handler, [url = l.url](MovesWindow&) { OpenLink(url); });
}

kh::Status MovesWindow::Validate() const {
    return MissingRefs({{"storywindow", &storywindow}, {"seikou", &seikou}, {"Howto", &Howto},
                        {"Mneuwindow", &Mneuwindow}, {"NetworkWindow", &NetworkWindow},
                        {"SNSwindow", &SNSwindow}, {"HINTwindow", &HINTwindow}});
}

}  // namespace game
