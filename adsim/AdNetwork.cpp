#include "adsim/AdNetwork.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "engine/Engine.h"

namespace kh {

namespace {
constexpr double kDefaultLatency = 0.5;
// As the video service does once it has fetched one: a video is ready this long
// after a scene starts, or after the last one closed.
constexpr double kVideoLoadSeconds = 3;
const char* PositionName(AdPosition p) {
    return p == AdPosition::Top ? "top" : "bottom";
}
bool Online() {
    return Engine::Current().Host().NetworkReachable();
}
}  // namespace

class SimBanner;
class SimInterstitial;

struct AdNetwork::State {
    bool fill = true;
    double latency = kDefaultLatency;
    // Unset: the video follows the simulated service; set: the tests' word.
    std::optional<bool> videoReady;
    double videoReadyAt = kVideoLoadSeconds;
    double interstitialCap = 0;
    double lastInterstitialShown = -std::numeric_limits<double>::infinity();
    bool Capped() const { return interstitialCap > 0 && now < lastInterstitialShown + interstitialCap; }
    // A full-screen ad has sent the app to the background (on the phone).
    bool holdsApp = false;
    double now = 0;
    int nextId = 1;
    int videosShown = 0;
    // The journal for the `ads` query: the latest `keep` events (the window keeps
    // none: nothing reads them there), with a count of those dropped unread.
    std::deque<AdEvent> events;
    std::size_t keep = kDefaultJournal;
    std::size_t dropped = 0;
    // A banner stays until it is destroyed, as a phone's SDK keeps its view on screen
    // when the game lets go of its handle; interstitials are the game's to own, and
    // the network only looks at them while they live.
    std::vector<std::shared_ptr<SimBanner>> banners;
    std::vector<std::weak_ptr<SimInterstitial>> interstitials;
    // What covers the screen, bottom to top; a shown interstitial stays alive here
    // until it is closed, even if the game lets go of it.
    struct Cover {
        std::string kind;
        int id;
        std::shared_ptr<SimInterstitial> interstitial;
    };
    std::vector<Cover> covers;
    std::mutex postedLock;
    std::deque<std::function<void()>> posted;

    void Record(AdEvent e) {
        if (keep == 0) return;
        if (events.size() == keep) {
            events.pop_front();
            ++dropped;
        }
        events.push_back(std::move(e));
    }
    double DueFromNow() const { return fill ? now + latency : -1; }
    void PostEvent(std::function<void()> fn) {
        std::lock_guard lock(postedLock);
        posted.push_back(std::move(fn));
    }

    // On the phone a full-screen ad is a screen of its own: the game's goes to the
    // background when it shows and comes back when the last one closes.
    void CoverShown(std::string kind, int id, std::shared_ptr<SimInterstitial> ad) {
        covers.push_back({std::move(kind), id, std::move(ad)});
        if (holdsApp || Engine::Current().Host().CurrentPlatform() != Platform::Android) return;
        holdsApp = true;
        PostEvent([] { Engine::Current().GetWorld().NotifyPause(true); });
    }
    void CoverGone() {
        if (!covers.empty() || !holdsApp) return;
        holdsApp = false;
        // Still away when the player sent the app off meanwhile: their return tells.
        if (Engine::Current().Host().Paused()) return;
        PostEvent([] { Engine::Current().GetWorld().NotifyPause(false); });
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
    void StartRequest(const AdNetwork::State& net) {
        loaded_ = false;
        due_ = net.DueFromNow();
        offlineAtRequest_ = !Online();
    }
    // Once, in the frame the request comes due: "loaded", or "failed" when the
    // network was off at the request or is off now, as the real services answer.
    void Answer(AdNetwork::State& net, const std::function<AdEvent(const char*)>& event, bool capped = false) {
        if (destroyed_ || due_ < 0 || net.now + 1e-9 < due_) return;
        due_ = -1;
        loaded_ = !capped && !offlineAtRequest_ && Online();
        net.Record(event(loaded_ ? "loaded" : "failed"));
    }
public:
    // The game time its request is answered at, or -1 with none under way.
    double Due() const { return destroyed_ ? -1 : due_; }

protected:
    void MarkDestroyed() {
        destroyed_ = true;
        loaded_ = false;
        due_ = -1;
    }

    std::weak_ptr<AdNetwork::State> net_;
    int id_;
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool offlineAtRequest_ = false;
    double due_ = -1;
};

class SimBanner final : public BannerView, private SimAd {
public:
    using SimAd::Due;
    SimBanner(std::weak_ptr<AdNetwork::State> net, int id, std::string unit, AdPosition position)
        : SimAd(std::move(net), id, std::move(unit)), position_(position) {}

    void LoadAd(const AdRequest& request) override {
        auto net = Live();
        if (!net) return;
        net->Record(Event("load", request.extras));
        StartRequest(*net);
    }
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
            net->Record(Event("destroy"));
            MarkDestroyed();
        }
    }

    void Fill(AdNetwork::State& net) {
        Answer(net, [this](const char* op) { return Event(op); });
    }
    AdScreen::Banner Shown() const { return {id_, position_, loaded_, loaded_ && !hidden_}; }
    bool Destroyed() const { return destroyed_; }
    bool Hidden() const { return hidden_; }

    AdEvent Event(const char* op, std::optional<Extras> extras = std::nullopt) const {
        return AdEvent{op, "banner", id_, unit_, PositionName(position_), std::move(extras)};
    }

private:
    AdPosition position_;
    bool hidden_ = false;
};

class SimInterstitial final : public InterstitialAd,
                              public std::enable_shared_from_this<SimInterstitial>,
                              private SimAd {
public:
    using SimAd::Due;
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
        if (!net || !loaded_ || showing_) return;
        net->Record(Event("show"));
        // Shown once: it must be requested again to show again.
        loaded_ = false;
        showing_ = true;
        net->lastInterstitialShown = net->now;
        net->CoverShown("interstitial", id_, shared_from_this());
    }
    void Destroy() override {
        auto net = Live();
        if (!net) return;
        // Destroyed while shown, it closes first: whatever the game put up for it
        // (a cover of its own) must not outlive it.
        if (showing_) {
            Closed(*net);
            std::erase_if(net->covers, [this](const auto& c) { return c.interstitial.get() == this; });
            net->CoverGone();
        }
        net->Record(Event("destroy"));
        MarkDestroyed();
        closed_.clear();
    }
    void OnAdClosed(const Component& owner, ClosedHandler handler) override {
        closed_.push_back({owner.LifeOf(), &owner, std::move(handler)});
    }

    void Fill(AdNetwork::State& net) {
        Answer(net, [this](const char* op) { return Event(op); }, net.Capped());
    }
    // The player closed it, or the game destroyed it while shown: the event goes to
    // the handlers registered now, on the engine's thread.
    void Closed(AdNetwork::State& net) {
        showing_ = false;
        net.Record(Event("closed"));
        net.PostEvent([self = shared_from_this(), handlers = closed_] { self->DeliverClosed(handlers); });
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

    void DeliverClosed(const std::vector<Handler>& handlers) {
        // A handler may destroy this interstitial and make a new one: the list is a copy.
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

bool AdNetwork::VideoReady() const {
    const State& s = *state_;
    if (s.videoReady) return *s.videoReady;
    // Offline the service can fetch nothing; one video is shown at a time.
    const bool showing = std::any_of(s.covers.begin(), s.covers.end(), [](const auto& c) { return c.kind == "video"; });
    return !showing && Engine::Current().Now() + 1e-9 >= s.videoReadyAt && Online();
}

void AdNetwork::ShowVideo() {
    if (!VideoReady()) return;
    int id = ++state_->videosShown;
    state_->Record(AdEvent{"show", "video", id, "", std::nullopt, std::nullopt});
    state_->CoverShown("video", id, nullptr);
}

void AdNetwork::SceneStarted(double now) {
    state_->videoReadyAt = now + kVideoLoadSeconds;
}

void AdNetwork::SetFill(bool fill) {
    state_->fill = fill;
}
void AdNetwork::SetLatency(double seconds) {
    state_->latency = std::max(0.0, seconds);
}
void AdNetwork::SetVideoReady(bool ready) {
    state_->videoReady = ready;
}
void AdNetwork::SetInterstitialCap(double seconds) {
    state_->interstitialCap = std::max(0.0, seconds);
}

bool AdNetwork::HoldsApp() const {
    return state_->holdsApp;
}

bool AdNetwork::CloseShown() {
    State& s = *state_;
    if (s.covers.empty()) return false;
    State::Cover top = std::move(s.covers.back());
    s.covers.pop_back();
    if (top.interstitial) {
        top.interstitial->Closed(s);
    } else {
        s.Record(AdEvent{"closed", "video", top.id, "", std::nullopt, std::nullopt});
        s.videoReadyAt = Engine::Current().Now() + kVideoLoadSeconds;
    }
    // After the closed event, so that its handler has run when the game comes back.
    s.CoverGone();
    return true;
}

void AdNetwork::Pump(double now) {
    State& s = *state_;
    s.now = now;
    // A hidden banner nobody holds can never be shown again: it goes too.
    std::erase_if(s.banners, [](const auto& b) { return b->Destroyed() || (b->Hidden() && b.use_count() == 1); });
    std::erase_if(s.interstitials, [](const auto& w) { return w.expired(); });
    for (auto& b : s.banners) b->Fill(s);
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
        due.swap(s.posted);
    }
    for (auto& fn : due) fn();
}

double AdNetwork::NextDue() const {
    const State& s = *state_;
    double next = std::numeric_limits<double>::infinity();
    {
        std::lock_guard lock(state_->postedLock);
        if (!s.posted.empty()) return s.now;
    }
    auto consider = [&](double due) {
        if (due >= 0) next = std::min(next, due);
    };
    for (auto& b : s.banners) consider(b->Due());
    for (auto& w : s.interstitials)
        if (auto i = w.lock()) consider(i->Due());
    if (!s.videoReady && s.videoReadyAt > s.now) consider(s.videoReadyAt);
    return next;
}

void AdNetwork::Post(std::function<void()> event) {
    state_->PostEvent(std::move(event));
}

AdScreen AdNetwork::Screen() const {
    AdScreen screen;
    for (auto& b : state_->banners)
        if (!b->Destroyed()) screen.banners.push_back(b->Shown());
    if (!state_->covers.empty()) screen.cover = std::make_pair(state_->covers.back().kind, state_->covers.back().id);
    return screen;
}

std::vector<AdEvent> AdNetwork::TakeEvents() {
    std::vector<AdEvent> out(std::make_move_iterator(state_->events.begin()),
                             std::make_move_iterator(state_->events.end()));
    state_->events.clear();
    return out;
}

std::size_t AdNetwork::TakeDropped() {
    return std::exchange(state_->dropped, 0);
}

void AdNetwork::KeepJournal(std::size_t events) {
    State& s = *state_;
    s.keep = events;
    while (s.events.size() > s.keep) {
        s.events.pop_front();
        ++s.dropped;
    }
}

}  // namespace kh
