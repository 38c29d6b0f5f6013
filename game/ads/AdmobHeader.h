#pragma once
// The top banner. Its handle is shared by the whole program so that other scenes
// can hide it.
#include <string>

#include "game/Settings.h"
#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Registry.h"

class AdmobHeader : public kh::Component {
public:
    std::string Android_Banner = settings::kTopBannerUnit;
    // The banner created last by any AdmobHeader; replaced at each set-up, never cleared.
    static inline kh::BannerHandle bannerView;

    void HeaderShow();
    void HeaderHide();
    void HeaderDestroy();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;

private:
    void RequestBanner1();
    void GdRequestBanner1();
};
