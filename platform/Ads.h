#pragma once
// The mobile advertising SDK as the game sees it: banners and interstitials, and
// requests with extra key/value pairs. The engine serves it with a simulated local
// ad network.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kh {

enum class AdPosition { Top, Bottom };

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

}  // namespace kh
