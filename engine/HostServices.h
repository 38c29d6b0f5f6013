#pragma once
// The app services of a host machine: URLs go to an opener the front end supplies
// (and are recorded for the driver), the language comes from the POSIX locale
// unless overridden, network reachability from a probe unless overridden.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Log.h"

namespace kh {

// An address that cannot be a real page: a host of the names reserved for examples
// (example, example.com/.net/.org, *.example) or for invalid ones (*.invalid), or none.
bool IsPlaceholderUrl(std::string_view url);

class HostServices final : public AppServices {
public:
    explicit HostServices(ErrorLog& log) : log_(log) {}

    UrlOpened OpenURL(std::string_view url) override;
    void Notice(std::string text) override {
        if (noticeSink_) noticeSink_(std::move(text));
    }
    void Quit() override { quitRequested_ = true; }
    Language SystemLanguage() const override;
    bool NetworkReachable() const override;
    Platform CurrentPlatform() const override { return platform_; }

    void SetPlatform(Platform p) { platform_ = p; }
    void SetLanguageCode(std::optional<std::string> code) { languageCode_ = std::move(code); }
    void SetNetworkOverride(std::optional<bool> reachable) { networkOverride_ = reachable; }
    void SetNetworkProbe(std::function<bool()> probe) { probe_ = std::move(probe); }
    void SetOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    // A page shipped with the game stands for `address` (which may be a placeholder):
    // the opener gets `local` instead. An empty `local` forgets it.
    void SetLocalPage(const std::string& address, std::string local);
    // Where notices go (the engine's notice line).
    void SetNoticeSink(std::function<void(std::string)> sink) { noticeSink_ = std::move(sink); }
    // For an opener whose failure comes later, from another thread: what it calls
    // with the URL and why, safe from any thread and after the host is gone.
    std::function<void(const std::string& url, const std::string& why)> LateFailureReporter();
    // Whether a late failure waits (any thread), and saying each one (the game's thread).
    bool LateFailuresWaiting() const;
    void DeliverLateFailures();

    bool QuitRequested() const { return quitRequested_; }
    // For a test that plays on in the same life after the game asked to quit.
    void ClearQuit() { quitRequested_ = false; }
    bool Paused() const { return paused_; }
    void SetPaused(bool p) { paused_ = p; }
    // URLs opened since the last call (the latest kKeptUrls).
    static constexpr std::size_t kKeptUrls = 1000;
    std::vector<std::string> TakeUrls() { return std::exchange(urls_, {}); }

private:
    ErrorLog& log_;
    Platform platform_ = Platform::Android;
    std::optional<std::string> languageCode_;
    std::optional<bool> networkOverride_;
    std::function<bool()> probe_;
    std::function<bool(const std::string&)> opener_;
    std::map<std::string, std::string, std::less<>> localPages_;
    std::function<void(std::string)> noticeSink_;
    struct LateFailures {
        std::mutex m;
        std::vector<std::pair<std::string, std::string>> waiting;
        std::atomic<bool> any{false};
    };
    std::shared_ptr<LateFailures> late_ = std::make_shared<LateFailures>();
    std::vector<std::string> urls_;
    bool quitRequested_ = false;
    bool paused_ = false;
};

}  // namespace kh
