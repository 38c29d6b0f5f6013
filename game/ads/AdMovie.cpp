/*
 * Shows a video advertisement for either of two handlers, each of which does nothing until a video
 * is ready.
 */
#include "game/ads/AdMovie.h"

#include "game/ads/AdmobFooter.h"
#include "game/state/FlagManager.h"
#include "platform/VideoAds.h"

namespace game {

void AdMovie::MoviePlay() {
    if (!kh::VideoAds::IsReady()) return;
    // Read by AdmobBG on the return, which then requests a new interstitial instead of showing
    // one.
    FlagManager::Instance().Set(flag::VideoStarted, true);
    kh::VideoAds::Show();
}

void AdMovie::MoviePlayEnding() {
    if (!kh::VideoAds::IsReady()) return;
    AdmobFooter::bannerView.Hide();
    kh::VideoAds::Show();
}

void AdMovie::Bind(kh::Registry& r) {
    r.Type<AdMovie>("AdMovie").Handler("MoviePlay", &AdMovie::MoviePlay).Handler("MoviePlayEnding", &AdMovie::MoviePlayEnding);
}

}  // namespace game
