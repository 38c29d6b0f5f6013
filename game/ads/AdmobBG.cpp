/*
 * Keeps an interstitial requested ahead of time for the moment the app returns from the
 * background. Awake makes the first request, a return with a loaded ad covers the screen and shows
 * it shortly after, and closing it lifts the cover and requests the next.
 */
#include "game/ads/AdmobBG.h"

#include "game/Settings.h"
#include "game/ads/AdRequests.h"
#include "game/ads/AdmobFooter.h"
#include "game/state/FlagManager.h"

namespace game {

namespace {
constexpr double kCoverBeforeAd = 0.1;
}

void AdmobBG::Awake() {
    FlagManager::Instance().Set(flag::VideoStarted, false);
    Request();
}

void AdmobBG::Request() {
    if (AdRequests::NonPersonalised()) GdRequestInterstitial2();
    else RequestInterstitial2();
}

void AdmobBG::RequestInterstitial2() { Load(false); }
void AdmobBG::GdRequestInterstitial2() { Load(true); }

void AdmobBG::Load(bool nonPersonalised) {
    // Destroyed explicitly, since replacing the shared pointer only drops this object's reference
    // to the old ad.
    if (interstitial) interstitial->Destroy();
    interstitial = kh::Ads::CreateInterstitial(settings::kResumeInterstitialUnit);
    interstitial->OnAdClosed(*this, [this](kh::InterstitialAd& sender, const kh::AdEventArgs& args) {
        HandleOnAdClosed(sender, args);
    });
    interstitial->LoadAd(AdRequests::Build(nonPersonalised));
}

void AdmobBG::OnApplicationPause(bool paused) {
    // Going into the background needs no work; the rest runs on the return.
    if (paused) return;
    FlagManager& flags = FlagManager::Instance();
    if (interstitial && interstitial->IsLoaded() && !flags.Get(flag::VideoStarted)) {
        Load1->SetActive(true);
        // The name must match the one given to Delayed in Bind. The delay leaves the cover up for
        // a tenth of a second before the ad.
        Invoke("insute", kCoverBeforeAd);
        return;
    }
    // Back from a video, or nothing loaded yet: no ad now, a fresh request instead.
    flags.Set(flag::VideoStarted, false);
    // A video button may have hidden the bottom banner before its video.
    AdmobFooter::bannerView.Show();
    Request();
}

void AdmobBG::insute() { interstitial->Show(); }

void AdmobBG::HandleOnAdClosed(kh::InterstitialAd&, const kh::AdEventArgs&) {
    Load1->SetActive(false);
    FlagManager::Instance().Set(flag::VideoStarted, false);
    Request();
}

void AdmobBG::Bind(kh::Registry& r) {
    r.Type<AdmobBG>("AdmobBG")
        .Field("Load1", &AdmobBG::Load1)
        .Handler("RequestInterstitial2", &AdmobBG::RequestInterstitial2)
        .Handler("GdRequestInterstitial2", &AdmobBG::GdRequestInterstitial2)
        .Delayed("insute", &AdmobBG::insute);
}

}  // namespace game
