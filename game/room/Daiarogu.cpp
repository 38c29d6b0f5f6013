#include "game/room/Daiarogu.h"

#include "game/audio/AudioManager.h"
#include "game/room/Moves.h"
#include "game/room/MovesWindow.h"
#include "game/scenes/RequiredRefs.h"
#include "platform/App.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"

namespace game {

void Daiarogu::Update() {
    if (kh::Input::EscapeKeyDown()) {
        // The desktop's Escape goes back one level; only with nothing open does it ask to quit.
        auto* windows = kh::Scenes::FindComponent<MovesWindow>();
        auto* moves = kh::Scenes::FindComponent<Moves>();
        if (end1->LocalPosition().x == 0)
            PushNo();
        else if (!(windows && windows->CloseTopWindow()) && !(moves && moves->BackFromCloseUp()))
            Open();
        return;
    }
    if (kh::App().CurrentPlatform() != kh::Platform::Android || !kh::Input::BackKeyDown()) return;
    Open();
}

void Daiarogu::Open() { kh::Tween::Slide(*end1, {.x = 0, .time = 0, .isLocal = true}); }

// Quits at once; progress not saved by the player is gone.
void Daiarogu::PushYes() { kh::App().Quit(); }

void Daiarogu::PushNo() {
    AudioManager::Instance().PlaySE(8);
    kh::Tween::Slide(*end1, {.x = 4500, .time = 0, .isLocal = true});
}

void Daiarogu::Bind(kh::Registry& r) {
    r.Type<Daiarogu>("Daiarogu")
        .Field("end1", &Daiarogu::end1)
        .Handler("PushYes", &Daiarogu::PushYes)
        .Handler("PushNo", &Daiarogu::PushNo);
}

kh::Status Daiarogu::Validate() const {
    return MissingRefs({{"end1", &end1}});
}

}  // namespace game
