#pragma once
// What every banner and interstitial request shares: the non-personalised extra
// when the player accepted it on the consent screen.
#include <string>

#include "platform/Ads.h"

namespace game {

namespace AdRequests {

// Read at the moment a request is built, never remembered.
bool NonPersonalised();
// A request with the extra "npa" = "1", or with no extras at all.
kh::AdRequest Build(bool nonPersonalised);
// Creates a screen-wide banner at `position` and loads a request into it. The
// network shows it once it has loaded.
kh::BannerHandle RequestBanner(const std::string& unit, kh::AdPosition position, bool nonPersonalised);

}  // namespace AdRequests

}  // namespace game
