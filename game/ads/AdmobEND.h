#pragma once
// The interstitial shown on the way from the ending back to the title.
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The interstitial advertisement between the ending and the title.
class AdmobEND : public kh::Component {
public:
    void AdTitle();

    static void Bind(kh::Registry& r);
    kh::Status Validate() const override;

protected:
    void Awake() override;

private:
    void RequestInterstitial();
    void GdRequestInterstitial();
    void Load(bool nonPersonalised);
    void AdEND();

    std::shared_ptr<kh::InterstitialAd> interstitial;
};

}  // namespace game
