#include "game/scenes/MovesTitle.h"

#include "game/Settings.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/Links.h"
#include "game/scenes/NetworkNotice.h"
#include "game/scenes/RequiredRefs.h"
#include "game/state/FlagManager.h"
#include "game/state/FlagStore.h"
#include "platform/PrefStore.h"
#include "platform/App.h"
#include "platform/Runtime.h"

namespace game {

void MovesTitle::Start() {
    NetworkWindow->SetActive(false);
    ContinueButton->SetActive(SaveExists());
    ResumeButton->SetActive(GameInMemory());
}

// A save writes every flag's key; any one of them stored means there is a game to load.
bool MovesTitle::SaveExists() {
    const kh::PrefStore& prefs = kh::Prefs();
    for (int i = 0; i < flag::kCount; ++i)
        if (prefs.HasKey(FlagStore::Key(FlagManager::kKeyPrefix, i))) return true;
    return false;
}

bool MovesTitle::GameInMemory() {
    const auto* flags = kh::Scenes::FindComponent<FlagManager>();
    return flags && flags->inPlay;
}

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
    if (!SaveExists()) return;
    FadeManager::Instance().LoadLevel("room1", 2);
    FlagManager::Instance().ResetFlags();
    AudioManager::Instance().PlaySE(2);
    Load();
    kh::Destroy(*this);
}

void MovesTitle::StartScene() {
    if (!GameInMemory()) return;
    FadeManager::Instance().LoadLevel("room1", 1.5f);
    kh::Destroy(*this);
}

void MovesTitle::PrivacyPolicyPUSH() {
    const bool japanese = kh::App().SystemLanguage() == kh::Language::Japanese;
    OpenLink(japanese ? settings::kPrivacyPolicyJa : settings::kPrivacyPolicyEn);
}

void MovesTitle::Load() { FlagManager::Instance().LoadFlags(); }

void MovesTitle::Bind(kh::Registry& r) {
    r.Type<MovesTitle>("MovesTitle")
        .Field("NetworkWindow", &MovesTitle::NetworkWindow)
        .Field("ContinueButton", &MovesTitle::ContinueButton)
        .Field("ResumeButton", &MovesTitle::ResumeButton)
        .Handler("NewScene", &MovesTitle::NewScene)
        .Handler("LoadScene", &MovesTitle::LoadScene)
        .Handler("StartScene", &MovesTitle::StartScene)
        .Handler("PrivacyPolicyPUSH", &MovesTitle::PrivacyPolicyPUSH);
}

kh::Status MovesTitle::Validate() const {
    return MissingRefs({{"NetworkWindow", &NetworkWindow}, {"ContinueButton", &ContinueButton}, {"ResumeButton", &ResumeButton}});
}

}  // namespace game
