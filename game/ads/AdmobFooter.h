/*
 * Supplies the shared banner template with the bottom position and the default unit, which it
 * reads through Self.
 */
#pragma once
// The bottom banner.
#include "game/Settings.h"
#include "game/ads/AdmobBanner.h"

namespace game {

// The bottom banner advertisement.
class AdmobFooter : public AdmobBanner<AdmobFooter> {
public:
    static constexpr kh::AdPosition kPosition = kh::AdPosition::Bottom;
    static constexpr const char* kDefaultUnit = settings::kBottomBannerUnit;

    void FooterShow() { ShowBanner(); }
    void FooterHide() { HideBanner(); }
    void FooterDestroy() { DestroyBanner(); }

    // The prefix makes the handler names FooterShow, FooterHide and FooterDestroy.
    static void Bind(kh::Registry& r) { BindAs(r, "AdmobFooter", "Footer"); }
};

}  // namespace game
