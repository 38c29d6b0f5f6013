/*
 * Decides from the picked country's name whether the player must answer the ad consent dialog
 * before the title loads. Selectbutton either opens that dialog or finishes the screen at once,
 * and YesButton finishes it from the dialog. Both finishing paths set their flag first, then save,
 * then start loading "title".
 */
#include "game/consent/gdprSystem.h"

#include "game/Settings.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/Links.h"
#include "game/state/GdManager.h"
#include "platform/App.h"

namespace game {

namespace {
constexpr float kToTitle = 3;
}

// An exact text match: " Italy" is listed, "Italy" without its leading space is not.
bool gdprSystem::IsListed(std::string_view name) {
    for (const auto& listed : kConsentList)
        if (listed.name == name) return true;
    return false;
}

void gdprSystem::Selectbutton() {
    if (IsListed(KUNI->text)) {
        // Only the answer to the dialog completes the screen on disk.
        GdManager::Instance().Set(gdflag::ConsentDone, true);
        GDAD->SetActive(true);
        // Leaves without Save: ConsentDone is set by now, but saving waits for YesButton.
        return;
    }
    TANK->SetActive(true);
    GdManager::Instance().Set(gdflag::ConsentDone, true);
    Save();
    FadeManager::Instance().LoadLevel("title", kToTitle);
}

void gdprSystem::YesButton() {
    GdManager::Instance().Set(gdflag::NonPersonalisedAds, true);
    TANK->SetActive(true);
    Save();
    FadeManager::Instance().LoadLevel("title", kToTitle);
}

// Leaves GDAD as it was, so AppNo, which hides just APPEND, returns to the same dialog.
void gdprSystem::NoButton() { APPEND->SetActive(true); }
void gdprSystem::AppYes() { kh::App().Quit(); }
void gdprSystem::AppNo() { APPEND->SetActive(false); }

void gdprSystem::PrivacyPolicyPUSH() {
    // Every system language but Japanese gets the English page.
    bool japanese = kh::App().SystemLanguage() == kh::Language::Japanese;
    OpenLink(japanese ? settings::kPrivacyPolicyJa : settings::kPrivacyPolicyEn);
}

void gdprSystem::Save() { GdManager::Instance().SaveFlags(); }

void gdprSystem::Bind(kh::Registry& r) {
    r.Type<gdprSystem>("gdprSystem")
        .Field("KUNI", &gdprSystem::KUNI)
        .Field("TANK", &gdprSystem::TANK)
        .Field("APPEND", &gdprSystem::APPEND)
        .Field("GDAD", &gdprSystem::GDAD)
        .Handler("Selectbutton", &gdprSystem::Selectbutton)
        .Handler("YesButton", &gdprSystem::YesButton)
        .Handler("NoButton", &gdprSystem::NoButton)
        .Handler("AppYes", &gdprSystem::AppYes)
        .Handler("AppNo", &gdprSystem::AppNo)
        .Handler("PrivacyPolicyPUSH", &gdprSystem::PrivacyPolicyPUSH)
        .Handler("Save", &gdprSystem::Save);
}

}  // namespace game
