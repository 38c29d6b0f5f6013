// keyhole in a browser: the window front end on emscripten's SDL, paced by the
// browser's animation frames, with the page's services and the driver reachable
// from the page's JavaScript (keyhole.run).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "adsim/AdCommands.h"
#include "app/Boot.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/sdl/SdlWindow.h"
#include "game/Game.h"
#include "game/Settings.h"
#include "web/WebAudio.h"
#include "web/WebSaves.h"
#include "web/WebServices.h"

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The running game; made once and kept for the life of the page.
struct WebGame {
    std::unique_ptr<kh::Engine> engine;
    // The page runs one game: it is the current engine for every callback the
    // browser makes into it, for the life of the page.
    std::unique_ptr<kh::CurrentEngine> current;
    std::unique_ptr<kh::SdlWindow> window;
    std::ostringstream driverOut, driverErr;
    std::unique_ptr<kh::Driver> driver;
    std::string lastAnswer;
    double lastMs = 0;
    // No frame was asked for since the last one (a still screen): the wait is no
    // stall, and the game's clock covers it in full.
    bool still = false;
    bool frameRequested = false;
    long timeout = 0;
    bool ended = false;
    // The store, for the browser's word on each save.
    kh::web::WebSaveStore* saves = nullptr;
    // A driver script the page was given, run line by line; it waits while a save is
    // in the browser's hands, as a player would, and the page's loop starts after it.
    std::vector<std::string> script;
    std::size_t nextLine = 0;
    bool scripting = false;
};

WebGame* running = nullptr;

void Schedule(bool presented);

void RunFrame(double nowMs) {
    WebGame& g = *running;
    double dt = g.lastMs == 0 ? kFrame : (nowMs - g.lastMs) / 1000.0;
    // A stall (a background tab, a debugger) must not throw the clock ahead; a wait
    // while nothing was due is no stall.
    if (!g.still) dt = std::clamp(dt, 0.0, 0.1);
    g.still = false;
    g.lastMs = nowMs;
    const auto before = g.window->Presented();
    bool goOn = false;
    try {
        // What the browser said of saves reaches the game before the frame.
        if (g.saves) g.saves->Deliver();
        goOn = g.window->Step(static_cast<float>(dt));
    } catch (const std::exception& e) {
        // What stops the desktop window (a broken promise of the code) stops the page too, saying so.
        std::fprintf(stderr, "keyhole: %s\n", e.what());
        g.ended = true;
        kh::web::ShowStopped(e.what());
        return;
    }
    // When the first picture reached the screen, for the page's measurements.
    if (before == 0 && g.window->Presented() > 0) EM_ASM({ Module.keyholeFirstFrame = performance.now(); });
    kh::web::PersistIfChanged();
    if (!goOn) {
        g.ended = true;
        kh::web::ShowEnded();
        return;
    }
    Schedule(g.window->Presented() != before);
}

EM_BOOL OnAnimationFrame(double nowMs, void*) {
    running->frameRequested = false;
    RunFrame(nowMs);
    return EM_FALSE;
}

void OnTimeout(void*) {
    running->timeout = 0;
    if (running->ended) return;
    // A hidden page gets no animation frames (one asked for waits for the return);
    // a timer still runs the frame it needs, such as the one with the pause notice.
    if (EM_ASM_INT({ return document.hidden ? 1 : 0; })) {
        RunFrame(emscripten_get_now());
        return;
    }
    if (running->frameRequested) return;
    running->frameRequested = true;
    emscripten_request_animation_frame(OnAnimationFrame, nullptr);
}

void RequestFrame() {
    if (running->frameRequested || running->ended) return;
    if (running->timeout) {
        emscripten_clear_timeout(running->timeout);
        running->timeout = 0;
    }
    running->frameRequested = true;
    emscripten_request_animation_frame(OnAnimationFrame, nullptr);
}

// A frame that drew runs the next one too, as what changed may go on; otherwise
// the screen is still, and no frame is asked for before input or the engine's next
// due time.
void Schedule(bool presented) {
    const double wait = running->engine->WakeTime() - running->engine->Now();
    if (presented || !(wait > 2 * kFrame)) {
        RequestFrame();
        return;
    }
    running->still = true;
    if (std::isfinite(wait)) running->timeout = emscripten_set_timeout(OnTimeout, wait * 1000.0, nullptr);
}

EM_JS(void, js_viewport_pixels, (int* w, int* h), {
    const ratio = window.devicePixelRatio || 1;
    HEAP32[w >> 2] = Math.max(1, Math.round(window.innerWidth * ratio));
    HEAP32[h >> 2] = Math.max(1, Math.round(window.innerHeight * ratio));
});

EM_JS(void, js_fill_viewport, (), {
    const c = Module.canvas;
    c.style.width = "100vw";
    c.style.height = "100vh";
    window.addEventListener("resize", () => _keyhole_resize());
});

// The viewport in device pixels: the canvas's size for a crisp picture.
void ViewportPixels(int& w, int& h) { js_viewport_pixels(&w, &h); }

void FillViewport() { js_fill_viewport(); }

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(running->window->Handle());
    SDL_PushEvent(&e);
}

// A path of the site as a full address, e.g. https://host/game/privacy/privacy.en.html.
EM_JS(char*, js_site_url, (const char* path), {
    const text = new URL(UTF8ToString(path), document.baseURI).href;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The privacy policy's addresses are placeholders until the game has a home: its
// link opens the pages shipped with the game, which the site serves.
void ServeShippedPages(kh::Engine& engine) {
    for (const auto& [address, page] : {std::pair{game::settings::kPrivacyPolicyEn, "privacy/privacy.en.html"},
                                        std::pair{game::settings::kPrivacyPolicyJa, "privacy/privacy.ja.html"}}) {
        std::unique_ptr<char, decltype(&std::free)> url(js_site_url(page), &std::free);
        engine.Host().SetLocalPage(address, url.get());
    }
}

EM_JS(char*, js_script_text, (), {
    const text = Module.keyholeScript;
    if (typeof text !== "string") return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// A person opening the page has no ad network, as in the desktop window: the
// simulated one (grey placeholders) only with ?ads=simulated, for demos.
EM_JS(int, js_page_wants_simulated_ads, (), {
    return new URLSearchParams(location.search).get("ads") === "simulated" ? 1 : 0;
});

// What the headless game prints on standard output and on standard error, apart.
EM_JS(void, js_script_done, (int status, const char* out, const char* err), {
    Module.keyholeScriptDone = {status: status, output: UTF8ToString(out), errors: UTF8ToString(err)};
});

void StartPage() {
    FillViewport();
    kh::web::ListenToPage();
    RequestFrame();
}

// Runs the script's lines from the next one on, until its end, a failure, or a line
// that leaves a save the browser has not answered for: then the browser's answer
// (keyhole_wake) goes on with it. Each line is read at its own number, so an error
// names the line as the headless game does.
void RunScript() {
    WebGame& g = *running;
    int status = 0;
    while (g.nextLine < g.script.size()) {
        if (g.saves) g.saves->Deliver();
        if (g.saves && g.saves->Waiting()) return;
        std::istringstream line(std::string(g.nextLine, '\n') + g.script[g.nextLine] + '\n');
        ++g.nextLine;
        if ((status = g.driver->Run(line)) != 0) break;
    }
    if (g.saves) g.saves->Deliver();
    g.scripting = false;
    js_script_done(status, g.driverOut.str().c_str(), g.driverErr.str().c_str());
    g.driverOut.str({});
    g.driverErr.str({});
    StartPage();
}

// A driver script the page was given (?script=NAME.khs), or nothing.
std::optional<std::string> ScriptText() {
    char* text = js_script_text();
    if (!text) return std::nullopt;
    std::string script(text);
    std::free(text);
    return script;
}

// What a script's first line ("#! --scene title --lang ja") asks of the start, read
// as the headless game reads its command line.
struct ScriptOptions {
    std::string scene = game::kFirstScene;
    float dt = static_cast<float>(kFrame);
    bool noAds = false;
    bool echoLog = true;
};

// The options a script names on its first line; false, saying why, for one the page
// cannot take (a store file, a window's frame count).
bool ApplyScriptOptions(const std::string& script, kh::BootOptions& boot, ScriptOptions& start) {
    // The driver keeps the log for its `log` query, as the headless game does.
    start.echoLog = false;
    if (!script.starts_with("#!")) return true;
    std::istringstream words(script.substr(2, script.find('\n') - 2));
    std::string word, value;
    while (words >> word) {
        if (!(words >> value)) value.clear();
        bool ok = !value.empty();
        if (word == "--scene" && ok)
            start.scene = value;
        else if (word == "--lang" && ok)
            boot.language = value;
        else if (word == "--platform" && (value == "desktop" || value == "android"))
            boot.platform = value == "desktop" ? kh::Platform::Desktop : kh::Platform::Android;
        else if (word == "--ads" && (value == "none" || value == "simulated"))
            start.noAds = value == "none";
        else if (word == "--dt" && ok) {
            char* end = nullptr;
            const float dt = std::strtof(value.c_str(), &end);
            ok = end == value.c_str() + value.size() && dt > 0 && std::isfinite(dt);
            start.dt = dt;
        } else if (word == "--size" && ok) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            ok = std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' && w > 0 && h > 0;
            boot.screenWidth = w;
            boot.screenHeight = h;
        } else if (word == "--content" && ok) {
            // The test server's second package, unpacked by the page under the same
            // path from the top of the repository.
            boot.contentDir = "/" + value;
            std::error_code ec;
            ok = std::filesystem::is_directory(boot.contentDir + "/scenes", ec);
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "keyhole: the page cannot run a script with \"%s %s\"\n", word.c_str(),
                         value.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" {

// Input or a change on the page: run a frame soon.
EMSCRIPTEN_KEEPALIVE void keyhole_wake() {
    if (!running) return;
    if (running->scripting) {
        RunScript();
        return;
    }
    RequestFrame();
}

// The page was hidden (0) or shown (1): the background and return of a phone app.
EMSCRIPTEN_KEEPALIVE void keyhole_page_visible(int visible) {
    if (!running || running->ended) return;
    PushWindowEvent(visible ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    if (visible) {
        RequestFrame();
        return;
    }
    if (running->timeout) emscripten_clear_timeout(running->timeout);
    running->timeout = emscripten_set_timeout(OnTimeout, 0, nullptr);
}

// The viewport changed size (rotation, a desktop window resized, the address bar).
EMSCRIPTEN_KEEPALIVE void keyhole_resize() {
    if (!running || running->ended) return;
    int w = 0, h = 0;
    ViewportPixels(w, h);
    SDL_SetWindowSize(running->window->Handle(), w, h);
    RequestFrame();
}

// The browser's back button, as the phone's back key.
EMSCRIPTEN_KEEPALIVE void keyhole_back() {
    if (!running || running->ended) return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.windowID = SDL_GetWindowID(running->window->Handle());
    SDL_PushEvent(&e);
    RequestFrame();
}

// One driver line on the live game; what the headless driver would print (its JSON
// line, or "error: ..."), trailing newline removed.
EMSCRIPTEN_KEEPALIVE const char* keyhole_run(const char* line) {
    if (!running) return "error: the game has not started";
    if (running->scripting) return "error: the page is running a script";
    running->driverOut.str({});
    running->driverErr.str({});
    std::istringstream script(line);
    running->driver->Run(script);
    std::string answer = running->driverOut.str() + running->driverErr.str();
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    running->lastAnswer = std::move(answer);
    RequestFrame();
    return running->lastAnswer.c_str();
}

}  // extern "C"

int main() {
    auto g = std::make_unique<WebGame>();
    kh::BootOptions boot;
    boot.contentDir = "/content";
    if (std::string lang = kh::web::FirstLanguage(); !lang.empty()) boot.language = std::move(lang);
    ScriptOptions start;
    const std::optional<std::string> script = ScriptText();
    if (script && !ApplyScriptOptions(*script, boot, start)) {
        js_script_done(2, "", "error: the script's first line names options the page does not take\n");
        return 2;
    }
    // A script keeps the headless game's default (simulated ads unless its #! line says none).
    if (!script) start.noAds = js_page_wants_simulated_ads() == 0;
    boot.echoLog = start.echoLog;
    // The first scene is built once the audio output is there, so every source plays on it.
    kh::Booted booted = kh::Boot(boot, kh::web::PageServices(!start.noAds));
    g->engine = std::move(booted.engine);
    kh::Engine& engine = *g->engine;
    g->current = std::make_unique<kh::CurrentEngine>(engine);
    engine.Host().SetNetworkProbe(kh::web::NetworkReachable);
    engine.Host().SetOpener(kh::web::OpenUrl);
    ServeShippedPages(engine);

    // SDL's own high-density path leaves its software framebuffer at CSS size; the
    // window is made at the screen's pixel size instead, and the page then stretches
    // the canvas over the viewport in CSS pixels (keyhole_resize keeps it so).
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    int pixelW = 0, pixelH = 0;
    ViewportPixels(pixelW, pixelH);
    kh::WindowOptions w;
    w.width = pixelW;
    w.height = pixelH;
    w.backend = "software";
    w.renderer.contentDir = boot.contentDir;
    auto opened = kh::SdlWindow::Open(engine, w);
    if (!opened) {
        std::fprintf(stderr, "keyhole: the canvas could not be opened: %s\n", opened.error().what.c_str());
        return 1;
    }
    g->window = std::move(opened).value();
    // The desktop's mixer is loaded with dlopen and decodes on a thread, which a
    // page cannot do: the browser's own Web Audio plays the clips.
    auto audio = std::make_unique<kh::web::WebAudio>(boot.contentDir + "/sounds", engine.Log());
    g->window->OnPause([speakers = audio.get()](bool paused) { speakers->Pause(paused); });
    engine.SetAudioOutput(std::move(audio));
    if (const kh::Status started = engine.StartScene(engine.BuildScene(start.scene)); !started) {
        std::fprintf(stderr, "keyhole: %s\n", started.Message().c_str());
        return 2;
    }
    g->driver = kh::BootDriver(engine, start.dt, g->driverOut, g->driverErr);
    // The ads' commands drive the simulated network; without one there is nothing to drive.
    if (!start.noAds) kh::RegisterAdCommands(*g->driver, engine);
    g->saves = dynamic_cast<kh::web::WebSaveStore*>(&engine.Prefs());
    running = g.release();
    // A script runs as the headless game runs it, from the first frame; the page
    // then goes on from where it left the game.
    if (script) {
        std::istringstream text(*script);
        for (std::string line; std::getline(text, line);) running->script.push_back(std::move(line));
        running->scripting = true;
        RunScript();
        return 0;
    }
    StartPage();
    return 0;
}
