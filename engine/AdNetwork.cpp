/*
 * Simulates banner, interstitial and video ads in memory and logs what happens to them as events
 * for TakeEvents. The network and its ads work on one shared State. LoadAd sets a due time; Pump
 * receives the current time, fills the requests that have come due and then runs the posted
 * callbacks. Shown interstitials and videos stack up as covers, and CloseShown removes the top
 * one. An interstitial's closed handlers are not called from there but wait for the next Pump.
 */
#include "engine/AdNetwork.h"

#include <algorithm>
#include <deque>

#include "engine/Engine.h"
#include "platform/VideoAds.h"

namespace kh {

namespace {
constexpr double kDefaultLatency = 0.5;
const char* PositionName(AdPosition p) { return p == AdPosition::Top ? "top" : "bottom"; }
}  // namespace

class SimBanner;
class SimInterstitial;

struct AdNetwork::State {
    bool fill = true;
    double latency = kDefaultLatency;
    bool videoReady = true;
    // The time given to the latest Pump; a request made between two pumps is timed from it.
    double now = 0;
    // Banners and interstitials share this counter, while videos are numbered by `videosShown`, so
    // an id identifies something only together with its kind.
    int nextId = 1;
    int videosShown = 0;
    std::vector<AdEvent> events;
    // Ads are the game's to own; the network only looks at them while they live.
    std::vector<std::weak_ptr<SimBanner>> banners;
    std::vector<std::weak_ptr<SimInterstitial>> interstitials;
    // What covers the screen, bottom to top; a shown interstitial stays alive here
    // until it is closed, even if the game lets go of it.
    struct Cover {
        std::string kind;
        int id;
        std::shared_ptr<SimInterstitial> interstitial;
    };
    std::vector<Cover> covers;
    // Guards `posted` alone. The other fields are used without a lock and must stay on one thread.
    std::mutex postedLock;
    std::deque<std::function<void()>> posted;

    void Record(AdEvent e) { events.push_back(std::move(e)); }
    // With `now` at 10 and a latency of 0.5 this gives 10.5; -1 means never. Fill is read when the
    // request is made, so switching it later does not change a request already waiting.
    double DueFromNow() const { return fill ? now + latency : -1; }
    void PostEvent(std::function<void()> fn) {
        std::lock_guard lock(postedLock);
        posted.push_back(std::move(fn));
    }
};

using Extras = std::vector<std::pair<std::string, std::string>>;

// What a simulated banner and interstitial share: their link to the network, and a
// request that fills after the network's latency (or never, when fill is off).
class SimAd {
protected:
    SimAd(std::weak_ptr<AdNetwork::State> net, int id, std::string unit)
        : net_(std::move(net)), id_(id), unit_(std::move(unit)) {}

    // A destroyed ad, or one that outlived its network, does nothing at all.
    std::shared_ptr<AdNetwork::State> Live() const { return destroyed_ ? nullptr : net_.lock(); }
    // A new request discards the loaded ad and replaces a waiting one: asked at 10 and again at
    // 10.3, with latency 0.5, it fills at 10.8.
    void StartRequest(const AdNetwork::State& net) {
        loaded_ = false;
        due_ = net.DueFromNow();
    }
    // True once, in the frame the request fills.
    bool FillsNow(const AdNetwork::State& net) {
        // The small tolerance absorbs rounding in summed frame times: a due time of 10.5 is met at
        // 10.4999999999 instead of a frame later.
        if (destroyed_ || due_ < 0 || net.now + 1e-9 < due_) return false;
        due_ = -1;
        loaded_ = true;
        return true;
    }
    void MarkDestroyed() {
        destroyed_ = true;
        loaded_ = false;
        due_ = -1;
    }

    // Weak because the state's covers own shown interstitials; a strong link back would form a
    // cycle that keeps both alive.
    std::weak_ptr<AdNetwork::State> net_;
    int id_;
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
    // When the waiting request fills; negative while none is waiting.
    double due_ = -1;
};

class SimBanner final : public BannerView, private SimAd {
public:
    SimBanner(std::weak_ptr<AdNetwork::State> net, int id, std::string unit, AdPosition position)
        : SimAd(std::move(net), id, std::move(unit)), position_(position) {}

    void LoadAd(const AdRequest& request) override {
        auto net = Live();
        if (!net) return;
        net->Record(Event("load", request.extras));
        StartRequest(*net);
    }
    // Show and Hide work before the ad has loaded too: a banner hidden while its request waits
    // stays out of sight once it fills.
    void Show() override {
        if (auto net = Live()) {
            net->Record(Event("show"));
            hidden_ = false;
        }
    }
    void Hide() override {
        if (auto net = Live()) {
            net->Record(Event("hide"));
            hidden_ = true;
        }
    }
    void Destroy() override {
        if (auto net = Live()) {
            // Recorded before the mark is set; a second Destroy finds no live network and adds no
            // event.
            net->Record(Event("destroy"));
            MarkDestroyed();
        }
    }

    void Fill(AdNetwork::State& net) {
        if (FillsNow(net)) net.Record(Event("loaded"));
    }
    AdScreen::Banner Shown() const { return {id_, position_, loaded_, loaded_ && !hidden_}; }
    bool Destroyed() const { return destroyed_; }

    AdEvent Event(const char* op, std::optional<Extras> extras = std::nullopt) const {
        return AdEvent{op, "banner", id_, unit_, PositionName(position_), std::move(extras)};
    }

private:
    AdPosition position_;
    // Starts false, so a banner becomes visible as soon as it fills, without a call to Show.
    bool hidden_ = false;
};

class SimInterstitial final : public InterstitialAd,
                              public std::enable_shared_from_this<SimInterstitial>,
                              private SimAd {
public:
    SimInterstitial(std::weak_ptr<AdNetwork::State> net, int id, std::string unit)
        : SimAd(std::move(net), id, std::move(unit)) {}

    void LoadAd(const AdRequest& request) override {
        auto net = Live();
        if (!net) return;
        net->Record(Event("load", request.extras));
        StartRequest(*net);
    }
    bool IsLoaded() const override { return !destroyed_ && loaded_; }
    void Show() override {
        auto net = Live();
        // `showing_` is tested separately because an ad can be loaded again while it is still on
        // screen, and it must not cover the screen twice.
        if (!net || !loaded_ || showing_) return;
        net->Record(Event("show"));
        // Shown once: it must be requested again to show again.
        loaded_ = false;
        showing_ = true;
        net->covers.push_back({"interstitial", id_, shared_from_this()});
    }
    void Destroy() override {
        auto net = Live();
        if (!net) return;
        net->Record(Event("destroy"));
        MarkDestroyed();
        // Handlers are read at delivery, so a close that is posted but not yet delivered reaches
        // nobody after this.
        closed_.clear();
        if (showing_) {
            showing_ = false;
            // The cover may lie beneath others, so it is searched for, not popped. No "closed"
            // event follows.
            std::erase_if(net->covers, [this](const auto& c) { return c.interstitial.get() == this; });
        }
    }
    void OnAdClosed(const Component& owner, ClosedHandler handler) override {
        // The life token is kept beside the raw owner pointer to tell whether that pointer may
        // still be used. Handlers stay registered after a close, so adding one before each show
        // would make them pile up.
        closed_.push_back({owner.LifeOf(), &owner, std::move(handler)});
    }

    void Fill(AdNetwork::State& net) {
        if (FillsNow(net)) net.Record(Event("loaded"));
    }
    // The player closed it: the event goes to the handlers on the engine's thread.
    void Closed(AdNetwork::State& net) {
        // Cleared at once, so the ad can be loaded and shown again even before its handlers have
        // run.
        showing_ = false;
        net.Record(Event("closed"));
        // The captured pointer keeps the ad alive until delivery, since its cover, perhaps the
        // last owner, is already off the stack.
        net.PostEvent([self = shared_from_this()] { self->DeliverClosed(); });
    }

    AdEvent Event(const char* op, std::optional<Extras> extras = std::nullopt) const {
        return AdEvent{op, "interstitial", id_, unit_, std::nullopt, std::move(extras)};
    }

private:
    struct Handler {
        std::shared_ptr<LifeToken> life;
        const Component* owner;
        ClosedHandler fn;
    };

    // Called from Pump. Each owner's life is checked just before its own call, so an owner that an
    // earlier handler ended is skipped.
    void DeliverClosed() {
        // A handler may destroy this interstitial and make a new one: work on a copy.
        auto handlers = closed_;
        World& world = Engine::Current().GetWorld();
        AdEventArgs args;
        for (auto& h : handlers)
            if (h.life->alive) world.Guarded(*h.owner, "ad closed", [&] { h.fn(*this, args); });
    }
    bool showing_ = false;
    std::vector<Handler> closed_;
};

AdNetwork::AdNetwork() : state_(std::make_shared<State>()) {}
AdNetwork::~AdNetwork() = default;

std::shared_ptr<BannerView> AdNetwork::CreateBanner(std::string_view unitId, AdPosition position) {
    auto banner = std::make_shared<SimBanner>(state_, state_->nextId++, std::string(unitId), position);
    state_->banners.push_back(banner);
    state_->Record(banner->Event("create"));
    return banner;
}

std::shared_ptr<InterstitialAd> AdNetwork::CreateInterstitial(std::string_view unitId) {
    auto ad = std::make_shared<SimInterstitial>(state_, state_->nextId++, std::string(unitId));
    state_->interstitials.push_back(ad);
    state_->Record(ad->Event("create"));
    return ad;
}

bool AdNetwork::VideoReady() const { return state_->videoReady; }

void AdNetwork::ShowVideo() {
    if (!state_->videoReady) return;
    int id = ++state_->videosShown;
    state_->Record(AdEvent{"show", "video", id, "", std::nullopt, std::nullopt});
    // The null interstitial is how CloseShown tells a video from an interstitial.
    state_->covers.push_back({"video", id, nullptr});
}

void AdNetwork::SetFill(bool fill) { state_->fill = fill; }
// A negative latency could push a due time below zero, which reads as "never": at time 10, -20
// would give -10. Zero fills at the next Pump.
void AdNetwork::SetLatency(double seconds) { state_->latency = std::max(0.0, seconds); }
void AdNetwork::SetVideoReady(bool ready) { state_->videoReady = ready; }

bool AdNetwork::CloseShown() {
    if (state_->covers.empty()) return false;
    // Moved out before the pop, so the interstitial stays alive while Closed runs on it.
    State::Cover top = std::move(state_->covers.back());
    state_->covers.pop_back();
    if (top.interstitial) top.interstitial->Closed(*state_);
    else state_->Record(AdEvent{"closed", "video", top.id, "", std::nullopt, std::nullopt});
    return true;
}

// The time is set first because the fills compare against it, and fills come before callbacks, so
// a callback sees ads that loaded in this same frame.
void AdNetwork::Pump(double now) {
    State& s = *state_;
    s.now = now;
    std::erase_if(s.banners, [](const auto& w) { return w.expired(); });
    std::erase_if(s.interstitials, [](const auto& w) { return w.expired(); });
    for (auto& w : s.banners)
        if (auto b = w.lock()) b->Fill(s);
    for (auto& w : s.interstitials)
        if (auto i = w.lock()) i->Fill(s);
    {
        // Most frames have nothing posted; an empty deque still allocates.
        std::lock_guard lock(s.postedLock);
        if (s.posted.empty()) return;
    }
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(s.postedLock);
        // Taken out under the lock but run without it: a callback that posts again would otherwise
        // block on the lock its own thread holds. What it posts waits for the next Pump.
        due.swap(s.posted);
    }
    for (auto& fn : due) fn();
}

// May be called from another thread; the event runs inside Pump, in posting order.
void AdNetwork::Post(std::function<void()> event) { state_->PostEvent(std::move(event)); }

AdScreen AdNetwork::Screen() const {
    AdScreen screen;
    for (auto& w : state_->banners)
        if (auto b = w.lock(); b && !b->Destroyed()) screen.banners.push_back(b->Shown());
    // Only the topmost cover is reported; those beneath appear as the ones above are closed.
    if (!state_->covers.empty()) screen.cover = std::make_pair(state_->covers.back().kind, state_->covers.back().id);
    return screen;
}

// Leaves the log empty, so each event is handed out once.
std::vector<AdEvent> AdNetwork::TakeEvents() { return std::exchange(state_->events, {}); }

// ---- the platform facade, served by the current engine ----

namespace Ads {
// The requested size is accepted but has no effect here.
std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize, AdPosition position) {
    return Engine::Current().Ads().CreateBanner(unitId, position);
}
std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) {
    return Engine::Current().Ads().CreateInterstitial(unitId);
}
}  // namespace Ads

namespace VideoAds {
bool IsReady() { return Engine::Current().Ads().VideoReady(); }
void Show() { Engine::Current().Ads().ShowVideo(); }
}  // namespace VideoAds

}  // namespace kh
