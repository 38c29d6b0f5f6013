#pragma once
// The interstitial shown when the app comes back from the background, unless the
// player has just watched a video advertisement.
#include <memory>

#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The back-from-background interstitial advertisement.
class AdmobBG : public kh::Component {
public:
    // The cover shown while the interstitial is about to appear.
    kh::Ref<kh::Object> Load1;

    void RequestInterstitial2();
    void GdRequestInterstitial2();
    void HandleOnAdClosed(kh::InterstitialAd& sender, const kh::AdEventArgs& args);

    static void Bind(kh::Registry& r);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void Request();
    void Load(bool nonPersonalised);
    void insute();

    std::shared_ptr<kh::InterstitialAd> interstitial;
};

}  // namespace game
