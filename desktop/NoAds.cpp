/*
 * Implements the ad interfaces with objects that do nothing and answer false when asked if
 * something is ready. Callers get real objects rather than null, so they can make the same calls
 * as with a working ad network.
 */
#include "desktop/NoAds.h"

namespace kh {
namespace {

class NoBanner final : public BannerView {
public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};

// Never loaded, so never shown: the closed handler is never called and is not kept.
class NoInterstitial final : public InterstitialAd {
public:
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}
    void OnAdClosed(const Component&, ClosedHandler) override {}
};

class NoAdService final : public AdService {
public:
    // Each call makes a new banner, owned by whoever holds the pointer; the service keeps none, so
    // it has nothing to update in Pump().
    std::shared_ptr<BannerView> CreateBanner(std::string_view, AdPosition) override {
        return std::make_shared<NoBanner>();
    }
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view) override {
        return std::make_shared<NoInterstitial>();
    }
    // Stays false for good, so code that waits for a video must not block on it.
    bool VideoReady() const override { return false; }
    void ShowVideo() override {}
    void SceneStarted(double) override {}
    void Pump(double) override {}
};

}  // namespace

std::unique_ptr<AdService> MakeNoAds() { return std::make_unique<NoAdService>(); }

}  // namespace kh
