#pragma once
// The simulated local ad network behind platform/Ads.h and platform/VideoAds.h.
// Requests fill after a latency (or never, when fill is off), and fail when the
// network is off; a loaded banner shows a strip at its edge, an interstitial or a
// video covers the screen until closed. On the phone a full-screen ad sends the game
// to the background while it is up. A video is ready a few seconds after a scene
// starts (or after the last one closed) while online.
// The latest operations are journaled for the driver's `ads` query. Events the SDK reports
// are queued (from any thread) and delivered in the input phase of a frame.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Overlay.h"
#include "engine/Services.h"
#include "platform/Ads.h"

namespace kh {

struct AdEvent {
    std::string op;    // create, load, show, hide, destroy, loaded, failed, closed
    std::string kind;  // banner, interstitial, video
    int id = 0;
    std::string unit;
    std::optional<std::string> position;                                     // banners: top or bottom
    std::optional<std::vector<std::pair<std::string, std::string>>> extras;  // loads
};

// What a renderer draws of the ads, and what a close control closes.
struct AdScreen {
    struct Banner {
        int id;
        AdPosition position;
        bool loaded;
        bool visible;  // loaded and not hidden: the strip is drawn
    };
    std::vector<Banner> banners;
    // The covering placeholder on top, if any: its kind and instance.
    std::optional<std::pair<std::string, int>> cover;
};

// Also the overlay of what it shows: its banner strips take the presses on them,
// its cover every press, the back key and the app while it is up.
class AdNetwork final : public AdService, public Overlay {
public:
    AdNetwork();
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    bool VideoReady() const override;
    void ShowVideo() override;

    // Settings of the simulation; they apply to requests made afterwards. A video
    // ready set on or off stays so, whatever the network and the clock.
    void SetFill(bool fill);
    void SetLatency(double seconds);
    void SetVideoReady(bool ready);
    // A frequency cap, as a network sets per unit: an interstitial request answered
    // less than `seconds` after an interstitial was shown does not fill. 0 (the
    // default, the phone's simulation) caps nothing.
    void SetInterstitialCap(double seconds);
    // A scene was loaded: the video service starts fetching one.
    void SceneStarted(double now) override;

    // The player closes the interstitial or video on top; false when none covers
    // the screen. The closed event, then the game's return from the background,
    // follow in the next delivery.
    bool CloseShown();
    // A full-screen ad holds the game in the background: the player's own trips
    // away and back are the ad's, not the game's.
    bool HoldsApp() const override;
    // The input phase: fills requests that are due, then delivers queued events.
    void Pump(double now) override;
    // The game time at which the network next has something to deliver (a request
    // answered, the video ready); the last Pump's time when events wait, infinity
    // when nothing is under way.
    double NextDue() const override;
    // Safe from any thread: an event of the SDK for the engine's thread.
    void Post(std::function<void()> event);

    AdScreen Screen() const;
    // The journaled events since the last call, oldest first, and how many were
    // dropped meanwhile from a full journal.
    std::vector<AdEvent> TakeEvents();
    std::size_t TakeDropped();
    // Keeps the latest `events` operations (0: none, for a front end that never reads).
    void KeepJournal(std::size_t events);
    static constexpr std::size_t kDefaultJournal = 10000;

    Overlay* AsOverlay() override { return this; }
    bool TakesPress(Vec2 at) const override;
    void Press(Vec2 at) override;
    void Release(Vec2 at, bool tap) override;
    bool Back() override { return CloseShown(); }
    bool Shuts() const override;
    void AddTapTargets(std::vector<TapTarget>& out) const override;
    void Draw(OverlayCanvas& canvas) const override;
    std::uint64_t Hash() const override;

    struct State;

private:
    std::shared_ptr<State> state_;
    bool pressedCover_ = false;
};

}  // namespace kh
