/*
 * Turns the player's stored consent choice into advertisement requests, and creates banners that
 * load them.
 */
#include "game/ads/AdRequests.h"

#include "game/state/GdManager.h"

namespace game {

namespace AdRequests {

bool NonPersonalised() { return GdManager::Instance().Get(gdflag::NonPersonalisedAds); }

kh::AdRequest Build(bool nonPersonalised) {
    kh::AdRequest request;
    if (nonPersonalised) request.AddExtra("npa", "1");
    return request;
}

kh::BannerHandle RequestBanner(const std::string& unit, kh::AdPosition position, bool nonPersonalised) {
    auto banner = kh::Ads::CreateBanner(unit, kh::AdSize::SmartBanner, position);
    // The load is started before the return, because the move then gives the banner away to the
    // handle.
    banner->LoadAd(Build(nonPersonalised));
    return kh::BannerHandle(std::move(banner));
}

}  // namespace AdRequests

}  // namespace game
