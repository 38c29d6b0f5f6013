#pragma once
// A desktop player has no ad network: every request fails as it would offline,
// nothing is ever loaded, shown or drawn, and no video is ever ready.
#include <memory>

#include "engine/Services.h"

namespace kh {

std::unique_ptr<AdService> MakeNoAds();

}  // namespace kh
