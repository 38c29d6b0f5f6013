#pragma once
// The bottom banner. Its handle is shared by the whole program so that other scenes
// can hide it.
#include <string>

#include "game/Settings.h"
#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Registry.h"

class AdmobFooter : public kh::Component {
public:
    std::string Android_Banner = settings::kBottomBannerUnit;
    // The banner created last by any AdmobFooter; replaced at each set-up, never cleared.
    static inline kh::BannerHandle bannerView;

    void FooterShow();
    void FooterHide();
    void FooterDestroy();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;

private:
    void RequestBanner2();
    void GdRequestBanner2();
};
