#include "game/scenes/MovesTitle.h"

#include "game/Settings.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/NetworkNotice.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "platform/App.h"
#include "platform/Runtime.h"

void MovesTitle::Start() { NetworkWindow->SetActive(false); }

void MovesTitle::Update() { NetworkNotice::Follow(NetworkWindow); }

// Each scene-changing handler removes this controller at its end, so a second tap
// during the fade-out cannot start a second transition. The fade starts first:
// the fader's first step runs inside LoadLevel.
void MovesTitle::NewScene() {
    FadeManager::Instance().LoadLevel("room1", 2);
    FlagManager::Instance().ResetFlags();
    AudioManager::Instance().PlaySE(2);
    kh::Destroy(*this);
}

void MovesTitle::LoadScene() {
    FadeManager::Instance().LoadLevel("room1", 2);
    FlagManager::Instance().ResetFlags();
    AudioManager::Instance().PlaySE(2);
    Load();
    kh::Destroy(*this);
}

void MovesTitle::StartScene() {
    FadeManager::Instance().LoadLevel("room1", 1.5f);
    kh::Destroy(*this);
}

void MovesTitle::PrivacyPolicyPUSH() {
    const bool japanese = kh::App().SystemLanguage() == kh::Language::Japanese;
    kh::App().OpenURL(japanese ? settings::kPrivacyPolicyJa : settings::kPrivacyPolicyEn);
}

void MovesTitle::Load() { FlagManager::Instance().LoadFlags(); }

void MovesTitle::Bind(kh::Registry& r) {
    r.Type<MovesTitle>("MovesTitle")
        .Field("NetworkWindow", &MovesTitle::NetworkWindow)
        .Handler("NewScene", &MovesTitle::NewScene)
        .Handler("LoadScene", &MovesTitle::LoadScene)
        .Handler("StartScene", &MovesTitle::StartScene)
        .Handler("PrivacyPolicyPUSH", &MovesTitle::PrivacyPolicyPUSH);
}

kh::Status MovesTitle::Validate() const {
    return MissingRefs({{"NetworkWindow", &NetworkWindow}});
}
