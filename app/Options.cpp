#include "app/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

namespace {
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        w = std::stoi(s.substr(0, x), &a);
        h = std::stoi(s.substr(x + 1), &b);
        return a == x && b == s.size() - x - 1 && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

const char* Usage() {
    return "usage: keyhole [options]\n"
           "       keyhole --headless --script FILE|- [options]\n"
           "\n"
           "Opens the game window at the first scene, or with --headless runs the game\n"
           "without a window on a script of driver commands.\n"
           "\n"
           "  --scene NAME            start at this scene\n"
           "  --prefs PATH            the save file (default $XDG_DATA_HOME/keyhole/prefs.sqlite3;\n"
           "                          the driver defaults to a fresh in-memory store)\n"
           "  --lang CODE             system language (ja, ko, en, ...) instead of the locale\n"
           "  --platform android|desktop\n"
           "  --content DIR           the scenes, pictures and sounds\n"
           "  --size WxH              window or screenshot size in pixels (default 540x960)\n"
           "  --frames N              window only: quit after N frames\n"
           "  --record FILE           window only: write what you do as a driver script\n"
           "  --dt SECONDS            driver only: fixed frame time (default 1/60)\n"
           "  --help, --version\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--script" || a == "--scene" || a == "--prefs" || a == "--lang" || a == "--platform" ||
                 a == "--content" || a == "--size" || a == "--dt" || a == "--frames" || a == "--record") {
            auto v = value();
            if (!v) return std::nullopt;
            if (a == "--script")
                o.script = *v;
            else if (a == "--scene")
                o.scene = *v;
            else if (a == "--prefs")
                o.prefs = *v;
            else if (a == "--lang")
                o.lang = *v;
            else if (a == "--content")
                o.content = *v;
            else if (a == "--record")
                o.record = *v;
            else if (a == "--platform") {
                if (*v != "android" && *v != "desktop") {
                    error = "--platform is android or desktop";
                    return std::nullopt;
                }
                o.platform = *v;
            } else if (a == "--size") {
                if (!ParseSize(*v, o.width, o.height)) {
                    error = "--size is WxH, e.g. 540x960";
                    return std::nullopt;
                }
            } else if (a == "--dt") {
                char* end = nullptr;
                o.dt = std::strtof(v->c_str(), &end);
                if (end != v->c_str() + v->size() || !(o.dt > 0) || o.dt > 10 || !std::isfinite(o.dt)) {
                    error = "--dt is a positive number of seconds";
                    return std::nullopt;
                }
            } else {
                char* end = nullptr;
                o.frames = std::strtoll(v->c_str(), &end, 10);
                if (end != v->c_str() + v->size() || o.frames < 0) {
                    error = "--frames is a count";
                    return std::nullopt;
                }
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.headless && o.record) {
        error = "--record is for the window; a headless run is a script already";
        return std::nullopt;
    }
    if (o.headless && o.script.empty() && !o.help && !o.version) {
        error = "--headless needs --script FILE or --script -";
        return std::nullopt;
    }
    return o;
}

std::optional<std::string> DefaultPrefsPath(const PrefsEnvironment& env, std::string& note, std::string& error) {
    note.clear();
    if (env.xdgDataHome && *env.xdgDataHome == '/') return std::string(env.xdgDataHome) + "/keyhole/prefs.sqlite3";
    if (env.home && *env.home == '/') return std::string(env.home) + "/.local/share/keyhole/prefs.sqlite3";
    // Without HOME (a service, env -i) the account's own home holds the saves, as
    // other desktop programs do; never the current folder, which changes from run to run.
    if (env.accountHome && *env.accountHome == '/') {
        std::string path = std::string(env.accountHome) + "/.local/share/keyhole/prefs.sqlite3";
        note = "HOME is not set; the game saves in " + path + " (choose the file with --prefs PATH)";
        return path;
    }
    error =
        "HOME is not set and this account has no home folder, so there is no place for the saves; "
        "choose the file with --prefs PATH";
    return std::nullopt;
}

PrefsEnvironment PrefsEnvironment::FromProcess() {
    PrefsEnvironment env;
    env.xdgDataHome = std::getenv("XDG_DATA_HOME");
    env.home = std::getenv("HOME");
    if (!env.home || *env.home != '/') {
        const passwd* account = getpwuid(getuid());
        if (account) env.accountHome = account->pw_dir;
    }
    return env;
}
