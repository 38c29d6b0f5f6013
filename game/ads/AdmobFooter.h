#pragma once
// The bottom banner. Its handle is shared by the whole program so that other scenes
// can hide it.
#include "platform/Ads.h"
#include "platform/Component.h"

class AdmobFooter : public kh::Component {
public:
    // The banner created last by any AdmobFooter; replaced at each set-up, never cleared.
    static inline kh::BannerHandle bannerView;
};
