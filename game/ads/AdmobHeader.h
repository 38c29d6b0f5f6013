#pragma once
// The top banner. Its handle is shared by the whole program so that other scenes
// can hide it.
#include "platform/Ads.h"
#include "platform/Component.h"

class AdmobHeader : public kh::Component {
public:
    // The banner created last by any AdmobHeader; replaced at each set-up, never cleared.
    static inline kh::BannerHandle bannerView;
};
