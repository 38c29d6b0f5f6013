#include "game/ads/AdmobEND.h"

#include "game/Settings.h"
#include "game/ads/AdRequests.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/scenes/FadeManager.h"
#include "platform/Runtime.h"

namespace game {

namespace {
constexpr float kFadeWithAd = 0.3f;
constexpr float kFadeWithoutAd = 2;
constexpr double kAdAfterTap = 0.3;
}  // namespace

void AdmobEND::Awake() {
    if (AdRequests::NonPersonalised()) GdRequestInterstitial();
    else RequestInterstitial();
}

void AdmobEND::RequestInterstitial() { Load(false); }
void AdmobEND::GdRequestInterstitial() { Load(true); }

void AdmobEND::Load(bool nonPersonalised) {
    if (interstitial) interstitial->Destroy();
    interstitial = kh::Ads::CreateInterstitial(settings::kEndingInterstitialUnit);
    interstitial->LoadAd(AdRequests::Build(nonPersonalised));
}

void AdmobEND::AdTitle() {
    if (interstitial && interstitial->IsLoaded()) {
        FadeManager::Instance().LoadLevel("title", kFadeWithAd);
        AdmobHeader::bannerView.Hide();
        AdmobFooter::bannerView.Hide();
        // The ad is due about when the title replaces the ending; this object rides
        // along into the title so the delayed show is not dropped with the ending.
        kh::Scenes::KeepAcrossLoads(Owner());
        Invoke("AdEND", kAdAfterTap);
        return;
    }
    FadeManager::Instance().LoadLevel("title", kFadeWithoutAd);
    AdmobHeader::bannerView.Hide();
    AdmobFooter::bannerView.Hide();
}

void AdmobEND::AdEND() {
    interstitial->Show();
    // The network keeps a shown ad up until the player closes it; this object has
    // done its part in the title.
    kh::Destroy(Owner());
}

kh::Status AdmobEND::Validate() const {
    const kh::Object& o = Owner();
    if (o.Parent() || !o.Children().empty() || o.Components().size() != 1)
        return kh::Error{
            "", "AdmobEND needs a top-level object of its own: it is carried into the title until its ad shows"};
    return {};
}

void AdmobEND::Bind(kh::Registry& r) {
    r.Type<AdmobEND>("AdmobEND").Handler("AdTitle", &AdmobEND::AdTitle).Delayed("AdEND", &AdmobEND::AdEND);
}

}  // namespace game
