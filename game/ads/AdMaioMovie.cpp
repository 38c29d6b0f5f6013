/*
 * Starts a video if one is ready, first hiding the bottom banner and setting the flag that makes
 * AdmobBG skip its interstitial on the return.
 */
#include "game/ads/AdMaioMovie.h"

#include "game/ads/AdmobFooter.h"
#include "game/state/FlagManager.h"
#include "platform/VideoAds.h"

namespace game {

void AdMaioMovie::MoviePlay() {
    if (!kh::VideoAds::IsReady()) return;
    AdmobFooter::bannerView.Hide();
    FlagManager::Instance().Set(flag::VideoStarted, true);
    kh::VideoAds::Show();
}

void AdMaioMovie::Bind(kh::Registry& r) { r.Type<AdMaioMovie>("AdMaioMovie").Handler("MoviePlay", &AdMaioMovie::MoviePlay); }

}  // namespace game
