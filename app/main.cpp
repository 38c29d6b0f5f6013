// keyhole: the game in a window, or headless on a script of driver commands.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "adsim/AdCommands.h"
#include "app/Boot.h"
#include "app/Content.h"
#include "app/Options.h"
#include "desktop/DesktopServices.h"
#include "desktop/NetworkProbe.h"
#include "desktop/UrlOpener.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/QuitSignals.h"
#include "engine/sdl/SdlWindow.h"
#include "game/audio/PlayerSettings.h"
#include "game/Game.h"
#include "game/Settings.h"
#include "game/scenes/Notices.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"

using namespace game;

#ifndef KEYHOLE_VERSION
#define KEYHOLE_VERSION "0"
#endif
// The installed content, relative to the installed binary's folder.
#ifndef KEYHOLE_COMMIT
#define KEYHOLE_COMMIT ""
#endif
#ifndef KEYHOLE_DATA_FROM_BIN
#define KEYHOLE_DATA_FROM_BIN "../share/games/keyhole"
#endif

namespace fs = std::filesystem;

namespace {

// Below this the game's smallest text is a few pixels high.
constexpr int kLegibleWidth = 270, kLegibleHeight = 480;
// The simulated network's frequency cap on full-screen ads in a desktop window (seconds).
constexpr double kDesktopInterstitialCap = 5 * 60;

// What the start-up made, handed to the front end that runs it.
struct Session {
    const Options& options;
    kh::Engine& engine;

    // The start scene's name, or nothing with the reason on standard error.
    std::optional<std::string> FirstScene() const {
        const std::string scene = options.scene.value_or(game::kFirstScene);
        if (const kh::Status there = SceneIsThere(engine.Options().contentDir, scene); !there) {
            std::cerr << "keyhole: " << there.Message() << '\n';
            return std::nullopt;
        }
        return scene;
    }

    // Starts the start scene, built ahead; false, with the reason on standard error, if it cannot.
    bool StartFirstScene(kh::Engine::BuiltScene built) {
        const kh::Status started = engine.StartScene(std::move(built));
        if (started) return true;
        if (!engine.Options().echoLog) std::cerr << "error: " << started.Message() << '\n';  // else the log has said it
        return false;
    }

    // Loads the start scene; false, with the reason on standard error, if it cannot.
    bool LoadFirstScene() {
        const auto scene = FirstScene();
        return scene && StartFirstScene(engine.BuildScene(*scene));
    }
};

struct FrontEnd {
    std::string_view name;
    // The driver keeps its store in memory unless told a file, and its log lines
    // for the `log` query instead of echoing them.
    bool headless;
    int (*run)(Session&);
};

// The privacy policy is the page shipped with the game, opened from the disk; the
// other links' addresses are placeholders until the game has a home.
void ServeShippedPages(kh::Engine& engine) {
    for (const auto& [address, page] : {std::pair{settings::kPrivacyPolicyEn, "privacy/privacy.en.html"},
                                        std::pair{settings::kPrivacyPolicyJa, "privacy/privacy.ja.html"}})
        engine.Host().SetLocalPage(address, kh::ContentFileUrl(engine.Options().contentDir, page));
}

int RunHeadless(Session& s) {
    const Options& o = s.options;
    std::ifstream file;
    if (o.script != "-") {
        // A folder opens as a file here and fails at its first read; say it plainly.
        std::error_code ec;
        if (std::filesystem::is_directory(o.script, ec)) {
            std::cerr << "error: cannot read script " << o.script << ": it is a folder\n";
            return 2;
        }
        file.open(o.script);
        if (!file) {
            std::cerr << "keyhole: cannot read script " << o.script << '\n';
            return 2;
        }
    }
    ServeShippedPages(s.engine);
    const auto driver = kh::BootDriver(s.engine, o.dt, std::cout, std::cerr);
    if (SimulatedAds(o)) kh::RegisterAdCommands(*driver, s.engine);
    if (!s.LoadFirstScene()) return 2;
    return driver->Run(o.script == "-" ? std::cin : file);
}

// The keys the game saves under: a flag store's prefix and the entry's digits, and
// the music window's settings.
bool IsGameKey(std::string_view key) {
    if (key == game::player::kMusicVolumeKey || key == game::player::kRoomWordsKey) return true;
    for (std::string_view prefix : {std::string_view(FlagManager::kKeyPrefix), std::string_view(GdManager::kKeyPrefix)})
        if (key.size() > prefix.size() && key.size() <= prefix.size() + 6 && key.starts_with(prefix) &&
            key.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos)
            return true;
    return false;
}

// The code that makes a replay pick the language this window was showing; every
// language but Japanese and Korean plays as English.
std::string LanguageCode(kh::Language language) {
    if (language == kh::Language::Japanese) return "ja";
    if (language == kh::Language::Korean) return "ko";
    return "en";
}

// Why the window could not open, in words for a player. SDL says "x11,wayland,...
// not available" when no video system answers; anything else is worth passing on.
std::string NoWindowMessage(const std::string& sdlReason) {
    const bool noDisplay = sdlReason.ends_with("not available");
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return std::string("could not open the game's window on the display ") + var + "=" + v +
                   (noDisplay ? "; is that display running, and open to this user?" : " (" + sdlReason + ")");
    }
    return "there is no display to open the game's window on: start it from a desktop session";
}

// The game's version, and its commit when built from git.
std::string BuildName() {
    const std::string commit = KEYHOLE_COMMIT;
    return std::string("keyhole ") + KEYHOLE_VERSION + (commit.empty() ? "" : " (commit " + commit + ")");
}

// Says once, the first time the window is or is made smaller than legible; the
// game runs on at any size.
class SmallWindowNotice {
public:
    explicit SmallWindowNotice(SDL_Window* window) : window_(window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        Check(w, h);
        SDL_AddEventWatch(&SmallWindowNotice::Watch, this);
    }
    ~SmallWindowNotice() { SDL_DelEventWatch(&SmallWindowNotice::Watch, this); }
    SmallWindowNotice(const SmallWindowNotice&) = delete;
    SmallWindowNotice& operator=(const SmallWindowNotice&) = delete;

private:
    static int Watch(void* self, SDL_Event* e) {
        auto* notice = static_cast<SmallWindowNotice*>(self);
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            e->window.windowID == SDL_GetWindowID(notice->window_))
            notice->Check(e->window.data1, e->window.data2);
        return 1;
    }
    void Check(int w, int h) {
        if (said_ || (w >= kLegibleWidth && h >= kLegibleHeight)) return;
        said_ = true;
        std::cerr << "keyhole: a " << w << "x" << h << " window is smaller than " << kLegibleWidth << "x"
                  << kLegibleHeight << ", below which the game's text is too small to read\n";
    }

    SDL_Window* window_;
    bool said_ = false;
};

int RunWindow(Session& s) {
    const Options& o = s.options;
    kh::Engine& engine = s.engine;
    // Nothing reads the log or the ad journal in the window: keep neither, so hours
    // of play stay flat.
    engine.Log().SetKeep(0);
    if (auto* simulated = dynamic_cast<kh::AdNetwork*>(&engine.Ads())) {
        simulated->KeepJournal(0);
        // A desktop player minimises and restores all the time: a full-screen ad on
        // each return is the phone's habit. At most one every few minutes here.
        if (engine.Host().CurrentPlatform() == kh::Platform::Desktop)
            simulated->SetInterstitialCap(kDesktopInterstitialCap);
    }
    kh::NetworkProbe network;
    ServeShippedPages(engine);
    // xdg-open may start and then find no browser: its failure is said when it ends.
    engine.Host().SetOpener([late = engine.Host().LateFailureReporter()](const std::string& url) {
        return kh::OpenUrlWithXdgOpen(url, [late, url](const std::string& why) { late(url, why); });
    });
    engine.Host().SetNetworkProbe([&network] { return network.Reachable(); });
    // The engine outlives the probe: nothing asks it once this returns.
    struct Unhook {
        kh::Engine& engine;
        ~Unhook() { engine.Host().SetNetworkProbe({}); }
    } unhook{engine};

    kh::WindowOptions w;
    if (o.sizeGiven) {
        w.width = o.width;
        w.height = o.height;
    }
    w.frames = o.frames;
    w.renderer.contentDir = engine.Options().contentDir;
    // Opened before the window, so that a path it cannot write stops the game at once;
    // the header waits for the window, whose size it names.
    std::unique_ptr<std::ostream> recording;
    std::optional<kh::InputRecorder> recorder;
    if (o.record) {
        recording = kh::OpenRecordingFile(*o.record);
        if (!recording) {
            std::cerr << "keyhole: cannot write the recording to " << *o.record << '\n';
            return 2;
        }
    }
    // The mixer library is loaded and the scene file read and built while the window
    // opens; the scene starts once the audio is there, so that every source plays on it.
    auto mixer = std::async(std::launch::async, kh::MixerAudio::Preload);
    auto built = std::async(std::launch::async,
                            [&engine, scene = o.scene.value_or(game::kFirstScene)] { return engine.BuildScene(scene); });
    auto opened = kh::SdlWindow::Open(engine, w);
    if (!opened) {
        std::cerr << "keyhole: " << NoWindowMessage(opened.error().what) << '\n';
        return 1;
    }
    auto window = std::move(opened).value();
    SmallWindowNotice notice(window->Handle());
    if (recording) {
        // The replay starts where this window starts: same scene, language, platform
        // and the size the window really has (fitted to the display, or as the
        // desktop made it), not the size asked for.
        int width = 0, height = 0;
        window->Size(width, height);
        recorder.emplace(*recording, "--scene " + o.scene.value_or(game::kFirstScene) + " --lang " +
                                        LanguageCode(engine.Host().SystemLanguage()) + " --platform " +
                                        (engine.Host().CurrentPlatform() == kh::Platform::Desktop ? "desktop" : "android") +
                                        " --size " + std::to_string(width) + "x" + std::to_string(height),
                         BuildName());
        // Said at once, on screen and in the log: a bug report's recording that
        // silently ends at a full disk is worse than none.
        recorder->OnFailure([&engine, path = *o.record](const std::string& why) {
            engine.Log().Error("recording: cannot write " + path + " (" + why +
                               "); the recording stops here, the game goes on");
            engine.Host().Notice(game::notices::kRecordingStopped.In(engine.Host().SystemLanguage()));
        });
        recorder->Start(engine.Prefs(), IsGameKey);
        window->Record(*recorder);
    }
    auto audio = kh::MixerAudio::OpenOrSilent(engine.Options().contentDir, engine.Log());
    // The engine, and with it this output, goes just before the process ends.
    audio->EndWithTheProcess();
    window->OnPause([speakers = audio.get()](bool paused) { speakers->Pause(paused); });
    engine.SetAudioOutput(std::move(audio));
    if (!s.FirstScene() || !s.StartFirstScene(built.get())) return 2;
    window->Run();
    if (recorder) {
        recorder->Finish(window->Frames());
        if (recorder->Failed()) {
            std::cerr << "keyhole: the recording in " << *o.record << " is incomplete: the write failed\n";
            return 1;
        }
    }
    return 0;
}

constexpr FrontEnd kFrontEnds[] = {
    {"window", false, RunWindow},
    {"headless", true, RunHeadless},
};

const FrontEnd& FrontEndNamed(std::string_view name) {
    for (const FrontEnd& f : kFrontEnds)
        if (f.name == name) return f;
    std::abort();  // only names from this file are asked for
}

// The languages the game has texts in; any other shows the English ones.
bool HasTexts(kh::Language l) {
    return l == kh::Language::English || l == kh::Language::Japanese || l == kh::Language::Korean;
}

fs::path ThisProgram(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0, ec) : exe;
}

// One start-up for every front end: content, store, engine, game types.
int Start(const Options& o, const FrontEnd& front, const char* argv0) {
    const auto content = FindContent(o.content, ThisProgram(argv0), KEYHOLE_DATA_FROM_BIN);
    if (!content) {
        std::cerr << "keyhole: " << content.Message() << '\n';
        return 2;
    }
    kh::BootOptions boot;
    boot.contentDir = content->string();
    boot.echoLog = !front.headless;
    boot.screenWidth = o.width;
    boot.screenHeight = o.height;
    std::string prefsPath;
    if (o.prefs)
        prefsPath = *o.prefs;
    else if (front.headless)
        prefsPath = ":memory:";
    else {
        const auto place = DefaultPrefsPath(PrefsEnvironment::FromProcess());
        if (!place) {
            std::cerr << "keyhole: " << place.Message() << '\n';
            return 2;
        }
        if (!place->note.empty()) std::cerr << "keyhole: " << place->note << '\n';
        prefsPath = place->path;
    }
    if (o.lang && !HasTexts(kh::LanguageFromCode(*o.lang)))
        std::cerr << "keyhole: the game has no texts in \"" << *o.lang
                  << "\" (it has English, Japanese and Korean); it shows them in English\n";
    const std::string platform = o.platformGiven || front.headless ? o.platform : "desktop";
    boot.platform = platform == "desktop" ? kh::Platform::Desktop : kh::Platform::Android;
    boot.language = o.lang;
    // The first scene is the front end's to load: the window builds it while it
    // opens, the driver once its script is open.
    const kh::Booted booted =
        kh::Boot(boot, kh::DesktopServices(prefsPath, SimulatedAds(o) ? kh::DesktopAds::Simulated : kh::DesktopAds::None,
                                           o.prefs.has_value()));
    kh::Engine& engine = *booted.engine;
    // What the front end does between frames reaches the game through this engine.
    kh::CurrentEngine running(engine);
    Session session{o, engine};
    return front.run(session);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is written: past `ulimit -f` a write then fails instead of killing the game.
    kh::IgnoreFileSizeSignal();
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "keyhole: " << options.Message() << "\n\n" << Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Usage();
        return 0;
    }
    if (options->version) {
        std::cout << "keyhole " << KEYHOLE_VERSION << '\n';
        return 0;
    }
    return Start(*options, FrontEndNamed(options->headless ? "headless" : "window"), argv[0]);
}
