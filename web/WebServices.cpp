/*
 * Joins the C++ side to the page: short JavaScript bodies read the browser's state or call hooks
 * on Module, and plain C++ functions wrap them. Page events come the other way, through the
 * exported keyhole_ functions that ListenToPage connects. PageServices starts from the SQLite
 * services and replaces only their store.
 */
#include "web/WebServices.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "app/Boot.h"
#include "web/WebSaves.h"

namespace kh::web {

namespace {

EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, js_open, (const char* url), {
    // noopener: the new tab gets no handle on the game's page.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// Returns a malloc'd buffer, one byte longer than the UTF-8 text for its closing zero, which the
// caller must free.
EM_JS(char*, js_language, (), {
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    const text = String(list[0] || "");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Call it once, since each call adds another set of listeners. Capturing on the window lets wake
// run before handlers deeper in the page.
EM_JS(void, js_listen, (), {
    const wake = () => _keyhole_wake();
    for (const type of ["pointerdown", "pointermove", "pointerup", "touchstart", "touchend", "mousedown", "mouseup",
                        "keydown", "keyup", "wheel", "resize", "focus", "blur", "online", "offline"])
        window.addEventListener(type, wake, {capture: true, passive: true});
    document.addEventListener("visibilitychange", () => _keyhole_page_visible(document.hidden ? 0 : 1));
    // The phone's back key is the browser's back button: an entry of our own is
    // taken off by it, put back, and the press goes to the game (its quit dialog).
    if (!history.state || !history.state.keyhole) history.pushState({keyhole: 1}, "");
    window.addEventListener("popstate", () => {
        history.pushState({keyhole: 1}, "");
        _keyhole_back();
    });
});

EM_JS(void, js_ended, (), {
    if (Module.keyholeEnded) Module.keyholeEnded();
});

EM_JS(void, js_stopped, (const char* why), {
    if (Module.keyholeStopped) Module.keyholeStopped(UTF8ToString(why));
});

}  // namespace

bool NetworkReachable() { return js_online() != 0; }

bool OpenUrl(const std::string& url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
    js_open(url.c_str());
    return true;
}

std::string FirstLanguage() {
    std::unique_ptr<char, decltype(&std::free)> text(js_language(), &std::free);
    return text ? std::string(text.get()) : std::string();
}

void ListenToPage() { js_listen(); }

void ShowEnded() { js_ended(); }

void ShowStopped(const std::string& why) { js_stopped(why.c_str()); }

kh::Services PageServices(bool simulatedAds) {
    kh::Services services = kh::SqliteServices(kStorePath, simulatedAds);
    // The capture copies the SQLite factory before the assignment replaces it; reading
    // services.store inside the lambda instead would not reach that factory.
    services.store = [sqlite = services.store](kh::ErrorLog& log) -> std::unique_ptr<kh::SaveStore> {
        return std::make_unique<WebSaveStore>(sqlite(log), log);
    };
    return services;
}

}  // namespace kh::web
