#pragma once
// App services: URLs, quitting, the system language, network reachability and the
// platform the game believes it runs on.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kh {

enum class Platform { Android, Desktop };

enum class Language { Other, Japanese, Korean, English, French };

// What became of a page the game asked to open.
enum class UrlOpened {
    Opened,        // handed to the browser
    NotAvailable,  // the address is a placeholder: the page does not exist yet
    Failed,        // refused, or the browser could not be started (the log says why)
};

class AppServices {
public:
    virtual ~AppServices() = default;
    // Opens http and https URLs in the system browser; anything else is refused
    // with an error line.
    virtual UrlOpened OpenURL(std::string_view url) = 0;
    // A short line over whatever is on screen for a few seconds, in any scene (a
    // link that goes nowhere, a recording that stopped). A newer line replaces it.
    virtual void Notice(std::string text) = 0;
    // What runs when a page handed to the browser turns out not to have opened after
    // all (the opener found no browser): told on the game's thread, in a frame.
    void SetOpenFailedLater(std::function<void()> handler) { openFailedLater_ = std::move(handler); }
    // Ends the main loop after the current frame.
    virtual void Quit() = 0;
    virtual Language SystemLanguage() const = 0;
    virtual bool NetworkReachable() const = 0;
    virtual Platform CurrentPlatform() const = 0;

    // The window's close button asks the game first: a guard that returns true has
    // taken the close (it asked the player) and the window stays open. None quits.
    void SetCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
    bool CloseTaken() { return closeGuard_ && closeGuard_(); }

protected:
    std::function<void()> openFailedLater_;

private:
    std::function<bool()> closeGuard_;
};

AppServices& App();

// Maps a POSIX locale or language code ("ja_JP.UTF-8", "ko", "en") to a language.
Language LanguageFromCode(std::string_view code);

}  // namespace kh
