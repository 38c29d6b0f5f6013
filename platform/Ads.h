#pragma once
// The mobile advertising SDK as the game sees it: banners and interstitials, and
// requests with extra key/value pairs. The engine serves it with a simulated local
// ad network.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh {

class Component;

enum class AdPosition { Top, Bottom };
// Screen-wide: as wide as the screen, the height chosen by the network.
enum class AdSize { SmartBanner };

struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    AdRequest& AddExtra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

// A handle that may hold no banner: hiding, showing or destroying through it then
// does nothing, and so does anything after the banner was destroyed.
class BannerHandle {
public:
    BannerHandle() = default;
    explicit BannerHandle(std::shared_ptr<BannerView> banner) : banner_(std::move(banner)) {}
    void Show() const {
        if (banner_) banner_->Show();
    }
    void Hide() const {
        if (banner_) banner_->Hide();
    }
    void Destroy() const {
        if (banner_) banner_->Destroy();
    }
    BannerView* Get() const { return banner_.get(); }

private:
    std::shared_ptr<BannerView> banner_;
};

class BannerSlot;

namespace Ads {
// The handle the running engine keeps for `slot`: empty until one is put in.
BannerHandle& Kept(const BannerSlot& slot);
}  // namespace Ads

// A banner handle a component class holds across scenes (as a static member), kept
// by the running engine rather than by the program: each engine has its own, which
// goes with it.
class BannerSlot {
public:
    constexpr BannerSlot() = default;
    BannerSlot(const BannerSlot&) = delete;
    BannerSlot& operator=(const BannerSlot&) = delete;
    BannerSlot& operator=(BannerHandle handle) {
        Ads::Kept(*this) = std::move(handle);
        return *this;
    }
    void Show() const { Ads::Kept(*this).Show(); }
    void Hide() const { Ads::Kept(*this).Hide(); }
    void Destroy() const { Ads::Kept(*this).Destroy(); }
    BannerView* Get() const { return Ads::Kept(*this).Get(); }
};

// The arguments of an advertising event; the game's handlers take them and use none.
struct AdEventArgs {};

// A full-screen advertisement: loaded by a request, shown once, closed by the player.
class InterstitialAd {
public:
    using ClosedHandler = std::function<void(InterstitialAd& sender, const AdEventArgs& args)>;
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it over everything when it is loaded; otherwise nothing happens.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    // `handler` hears the closed event for as long as `owner` lives. The event
    // reaches the game on the engine's thread, in the input phase of a frame.
    virtual void OnAdClosed(const Component& owner, ClosedHandler handler) = 0;
};

namespace Ads {
std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size, AdPosition position);
std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId);
}  // namespace Ads

}  // namespace kh
