// keyhole: the game in a window, or headless on a script of driver commands.
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/headless/Driver.h"
#include "game/Game.h"

#ifndef KEYHOLE_CONTENT_DIR
#define KEYHOLE_CONTENT_DIR "content"
#endif
#ifndef KEYHOLE_VERSION
#define KEYHOLE_VERSION "0"
#endif

namespace {

// Until the window exists, the play command shows the game headless.
constexpr const char* kShowcase =
    "scene\n"
    "wait 2.5\n"
    "scene\n"
    "time\n";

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
    std::cout << "keyhole: the window is not built yet; showing the game headless on a built-in script\n";
    std::istringstream showcase(kShowcase);
    return RunHeadless(*options, showcase);
}
