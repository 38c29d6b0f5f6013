#pragma once
// What the top and the bottom banner share: a banner created when the scene starts,
// held in a handle of the class (Self) kept for the whole run of the game so that
// other scenes can hide it, and the show, hide and destroy handlers on that handle.
#include <string>

#include "game/ads/AdRequests.h"
#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// A banner advertisement (top or bottom) and its show, hide and destroy buttons.
template <class Self>
class AdmobBanner : public kh::Component {
public:
    std::string Android_Banner = Self::kDefaultUnit;
    // The banner created last by any Self; replaced at each set-up, never cleared.
    static inline kh::BannerSlot bannerView;

protected:
    void ShowBanner() { bannerView.Show(); }
    void HideBanner() {
        bannerView.Hide();
        bannerView.Destroy();
    }
    void DestroyBanner() { bannerView.Destroy(); }

    // An earlier banner is left as it is: the handle just names the new one.
    void Start() override {
        bannerView = AdRequests::RequestBanner(Android_Banner, Self::kPosition, AdRequests::NonPersonalised());
    }

    // `prefix` names the handlers: prefix + "Show", "Hide", "Destroy".
    static void BindAs(kh::Registry& r, const char* name, const std::string& prefix) {
        r.Type<Self>(name)
            .Field("Android_Banner", &AdmobBanner::Android_Banner)
            .Handler(prefix + "Show", &AdmobBanner::ShowBanner)
            .Handler(prefix + "Hide", &AdmobBanner::HideBanner)
            .Handler(prefix + "Destroy", &AdmobBanner::DestroyBanner);
    }
};

}  // namespace game
