#include "game/room/Daiarogu.h"

#include "game/audio/AudioManager.h"
#include "game/room/Moves.h"
#include "game/room/MovesWindow.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "platform/App.h"
#include "platform/PrefStore.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"

namespace game {

void Daiarogu::Start() {
    kh::App().SetCloseGuard([ref = kh::Ref<Daiarogu>(this)] {
        Daiarogu* d = ref.Get();
        return d && d->TakeClose();
    });
}

bool Daiarogu::TakeClose() {
    // A second close while the dialog is up means it: the player has been told.
    if (IsOpen() || !FlagManager::Instance().Unsaved()) return false;
    Open();
    return true;
}

bool Daiarogu::IsOpen() const { return end1->LocalPosition().x == 0; }

void Daiarogu::Update() {
    if (kh::Input::EscapeKeyDown()) {
        // The desktop's Escape goes back one level; only with nothing open does it ask to quit.
        auto* windows = kh::Scenes::FindComponent<MovesWindow>();
        auto* moves = kh::Scenes::FindComponent<Moves>();
        if (IsOpen())
            PushNo();
        else if (!(windows && windows->CloseTopWindow()) && !(moves && moves->BackFromCloseUp()))
            Open();
        return;
    }
    if (kh::App().CurrentPlatform() != kh::Platform::Android || !kh::Input::BackKeyDown()) return;
    Open();
}

void Daiarogu::Open() {
    const bool unsaved = FlagManager::Instance().Unsaved();
    if (kh::Object* o = unsavedText.Get()) o->SetActive(unsaved);
    if (kh::Object* o = saveQuitButton.Get()) o->SetActive(unsaved);
    kh::Tween::Slide(*end1, {.x = 0, .time = 0, .isLocal = true});
}

// Quits at once; the dialog has said what is not saved.
void Daiarogu::PushYes() { kh::App().Quit(); }

// A save that failed keeps the game running: quitting would lose what the player
// asked to keep. The store has written the error line.
void Daiarogu::PushSaveAndQuit() {
    if (!FlagManager::Instance().SaveFlags()) return;
    // Quits once the save is kept (a browser says so a little later).
    kh::Prefs().WhenStored([](bool stored) {
        if (stored) kh::App().Quit();
    });
}

void Daiarogu::PushNo() {
    AudioManager::Instance().PlaySE(8);
    kh::Tween::Slide(*end1, {.x = 4500, .time = 0, .isLocal = true});
}

void Daiarogu::Bind(kh::Registry& r) {
    r.Type<Daiarogu>("Daiarogu")
        .Field("end1", &Daiarogu::end1)
        .Field("unsavedText", &Daiarogu::unsavedText)
        .Field("saveQuitButton", &Daiarogu::saveQuitButton)
        .Handler("PushSaveAndQuit", &Daiarogu::PushSaveAndQuit)
        .Handler("PushYes", &Daiarogu::PushYes)
        .Handler("PushNo", &Daiarogu::PushNo);
}

kh::Status Daiarogu::Validate() const {
    return MissingRefs({{"end1", &end1}});
}

}  // namespace game
