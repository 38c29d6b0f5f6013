#include "game/scenes/splashMove.h"

#include "game/scenes/FadeManager.h"
#include "game/state/GdManager.h"

namespace game {

void splashMove::Start() {
    // The only place the consent flags are read from storage; the ads rely on it.
    GdManager::Instance().LoadFlags();
    Invoke("Go1", 2.0);
}

void splashMove::Go1() {
    const bool consentDone = GdManager::Instance().Get(gdflag::ConsentDone);
    FadeManager::Instance().LoadLevel(consentDone ? "title" : "gdpr", 0);
}

void splashMove::Bind(kh::Registry& r) { r.Type<splashMove>("splashMove").Handler("Go1", &splashMove::Go1).Delayed("Go1", &splashMove::Go1); }

}  // namespace game
