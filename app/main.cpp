// keyhole: the game in a window, or headless on a script of driver commands.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "engine/NetworkProbe.h"
#include "engine/UrlOpener.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/SdlWindow.h"

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/SqlitePrefStore.h"
#include "engine/headless/Driver.h"
#include "game/Game.h"

#ifndef KEYHOLE_CONTENT_DIR
#define KEYHOLE_CONTENT_DIR "content"
#endif
#ifndef KEYHOLE_VERSION
#define KEYHOLE_VERSION "0"
#endif

namespace {

// The code that makes the replay pick the language this window was showing; every
// language but Japanese and Korean plays as English.
std::string LanguageCode(kh::Language language) {
    if (language == kh::Language::Japanese) return "ja";
    if (language == kh::Language::Korean) return "ko";
    return "en";
}

kh::EngineOptions EngineOptionsFrom(const Options& o, bool headless) {
    kh::EngineOptions e;
    e.contentDir = o.content.value_or(KEYHOLE_CONTENT_DIR);
    e.prefsPath = o.prefs ? *o.prefs : headless ? ":memory:" : DefaultPrefsPath();
    e.echoLog = !headless;
    e.screenWidth = o.width;
    e.screenHeight = o.height;
    return e;
}

int RunHeadless(const Options& o, std::istream& script) {
    kh::Engine engine(EngineOptionsFrom(o, true));
    engine.Host().SetPlatform(o.platform == "desktop" ? kh::Platform::Desktop : kh::Platform::Android);
    if (o.lang) engine.Host().SetLanguageCode(*o.lang);
    game::RegisterTypes(engine.Types());
    kh::Driver driver(engine, o.dt, std::cout, std::cerr);
    game::RegisterScriptExtensions(driver);
    std::string error;
    const std::string scene = o.scene.value_or(game::kFirstScene);
    if (!engine.LoadScene(scene, &error)) {
        std::cerr << "error: " << error << '\n';
        return 2;
    }
    return driver.Run(script);
}

int RunWindow(const Options& o) {
    // Made first so that it outlives every component that may ask it.
    kh::NetworkProbe network;
    kh::Engine engine(EngineOptionsFrom(o, false));
    engine.Host().SetPlatform(o.platform == "desktop" ? kh::Platform::Desktop : kh::Platform::Android);
    if (o.lang) engine.Host().SetLanguageCode(*o.lang);
    engine.Host().SetOpener(kh::OpenUrlWithXdgOpen);
    engine.Host().SetNetworkProbe([&network] { return network.Reachable(); });
    game::RegisterTypes(engine.Types());

    kh::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.frames = o.frames;
    w.renderer.contentDir = engine.Options().contentDir;
    const std::string scene = o.scene.value_or(game::kFirstScene);
    std::ofstream recording;
    std::optional<kh::InputRecorder> recorder;
    if (o.record) {
        recording.open(*o.record, std::ios::trunc);
        if (!recording) {
            std::cerr << "keyhole: cannot write the recording to " << *o.record << '\n';
            return 2;
        }
        // The replay starts where this window starts: same scene, language, platform and size.
        recorder.emplace(recording, "--scene " + scene + " --lang " + LanguageCode(engine.Host().SystemLanguage()) +
                                        " --platform " + o.platform + " --size " + std::to_string(o.width) + "x" +
                                        std::to_string(o.height));
        recorder->Start(engine.Prefs());
        w.recorder = &*recorder;
    }
    std::string error;
    auto window = kh::SdlWindow::Open(engine, w, error);
    if (!window) {
        std::cerr << "keyhole: no display to open the window on (" << error
                  << "); without one, run the game headless: keyhole --headless --script FILE\n";
        return 1;
    }
    // Before the first scene, so that every source plays on it.
    auto audio = kh::MixerAudio::Open(engine.Options().contentDir, engine.Log());
    window->OnPause([speakers = audio.get()](bool paused) { speakers->Pause(paused); });
    engine.SetAudioOutput(std::move(audio));
    if (!engine.LoadScene(scene, &error)) return 2;  // the log has said why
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

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "keyhole: " << error << "\n\n" << Usage();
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
    if (options->headless) {
        if (options->script == "-") return RunHeadless(*options, std::cin);
        std::ifstream file(options->script);
        if (!file) {
            std::cerr << "keyhole: cannot read script " << options->script << '\n';
            return 2;
        }
        return RunHeadless(*options, file);
    }
    return RunWindow(*options);
}
