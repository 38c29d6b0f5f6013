/*
 * Supplies the shared banner template with the top position and the default unit, which it reads
 * through Self.
 */
#pragma once
// The top banner.
#include "game/Settings.h"
#include "game/ads/AdmobBanner.h"

namespace game {

// The top banner advertisement.
class AdmobHeader : public AdmobBanner<AdmobHeader> {
public:
    static constexpr kh::AdPosition kPosition = kh::AdPosition::Top;
    static constexpr const char* kDefaultUnit = settings::kTopBannerUnit;

    void HeaderShow() { ShowBanner(); }
    void HeaderHide() { HideBanner(); }
    void HeaderDestroy() { DestroyBanner(); }

    // The prefix makes the handler names HeaderShow, HeaderHide and HeaderDestroy.
    static void Bind(kh::Registry& r) { BindAs(r, "AdmobHeader", "Header"); }
};

}  // namespace game
