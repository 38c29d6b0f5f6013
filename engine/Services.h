#pragma once
// What a port gives the engine when it builds one: where preferences are kept, the
// ad networks and where sound goes. The core knows each only by the interface here;
// the desktop's (desktop/, adsim/) and a browser's or a phone's are all supplied so.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/AudioOutput.h"
#include "engine/Overlay.h"
#include "platform/Ads.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Result.h"

namespace kh {

// The preference store as the engine drives it: opened once, committed at the end
// of every frame.
class SaveStore : public PrefStore {
public:
    // A store that cannot be used as it is logs why and works from memory; the
    // answer says so. Later calls repeat the answer.
    virtual Status Open() = 0;
    // Commits what was written since the last commit; a failure keeps it for the next.
    virtual void CommitPending() = 0;
    virtual std::size_t PendingCount() const = 0;
};

// The ad networks behind platform/Ads.h and platform/VideoAds.h.
class AdService {
public:
    virtual ~AdService() = default;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    virtual bool VideoReady() const = 0;
    virtual void ShowVideo() = 0;
    // A scene was loaded at game time `now`.
    virtual void SceneStarted(double now) = 0;
    // The input phase: delivers what fell due by `now`.
    virtual void Pump(double now) = 0;
    // What the ads put over the game, if anything; the engine adds it to its overlays.
    virtual Overlay* AsOverlay() { return nullptr; }
};

// Each is made once, while the engine is built, with the engine's log.
struct Services {
    std::function<std::unique_ptr<SaveStore>(ErrorLog&)> store;
    std::function<std::unique_ptr<AdService>(ErrorLog&)> ads;
    // None: a recording output until a front end sets its own.
    std::function<std::unique_ptr<AudioOutput>()> audio;
};

}  // namespace kh
