/*
 * Reads the command line in one left-to-right pass into an Options value that starts from its
 * defaults, and stops at the first bad argument with an error that names the option. Checks that
 * involve two options run after the loop, so they hold whatever the order of the arguments. The
 * default save file is worked out apart from that: PrefsEnvironment::FromProcess gathers raw
 * strings from the process, and DefaultPrefsPath turns them into a path using nothing but its
 * argument. No folder is created and no file opened here.
 */
#include "app/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

namespace {
// Each number must fill its whole half: 540x960 passes with a = 3 and b = 3, while 540x960px fails
// because b is 3 and the half is 5 long. Both sides must lie in 16..8192. On false, w and h may
// already be overwritten, so the caller has to drop them.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        w = std::stoi(s.substr(0, x), &a);
        h = std::stoi(s.substr(x + 1), &b);
        return a == x && b == s.size() - x - 1 && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
    } catch (const std::exception&) {
        // stoi throws when a half has no number, as in "x960", and when the number does not fit an
        // int.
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
           "  --platform android|desktop  (default: desktop in the window, android with --headless;\n"
           "                          on android Escape is the phone's back key)\n"
           "  --content DIR           the scenes, pictures and sounds\n"
           "  --size WxH              window or screenshot size in pixels (default: the window fits\n"
           "                          the display, screenshots 540x960)\n"
           "  --frames N              window only: quit after N frames\n"
           "  --record FILE           window only: write what you do as a driver script\n"
           "  --ads none|simulated    no ad network, or the simulated one for demos and tests\n"
           "                          (default: none in the window, simulated with --headless)\n"
           "  --dt SECONDS            driver only: fixed frame time (default 1/60)\n"
           "  --help, --version\n";
}

kh::Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. The next argument is
        // taken whatever it looks like: "--scene --help" asks for a scene called "--help".
        auto value = [&]() -> kh::Result<std::string> {
            if (i + 1 >= args.size()) return kh::Error{"", a + " needs a value"};
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--script" || a == "--scene" || a == "--prefs" || a == "--lang" || a == "--platform" ||
                 a == "--content" || a == "--size" || a == "--dt" || a == "--frames" || a == "--record" ||
                 a == "--ads") {
            auto v = value();
            if (!v) return v.error();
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
            else if (a == "--ads") {
                if (*v != "none" && *v != "simulated") return kh::Error{"", "--ads is none or simulated"};
                o.ads = *v;
            } else if (a == "--platform") {
                if (*v != "android" && *v != "desktop") return kh::Error{"", "--platform is android or desktop"};
                o.platform = *v;
                o.platformGiven = true;
            } else if (a == "--size") {
                if (!ParseSize(*v, o.width, o.height)) return kh::Error{"", "--size is WxH, e.g. 540x960"};
                o.sizeGiven = true;
            } else if (a == "--dt") {
                char* end = nullptr;
                o.dt = std::strtof(v->c_str(), &end);
                // The end pointer catches trailing text such as "0.1s". Writing !(dt > 0) instead
                // of dt <= 0 also turns away NaN, for which every comparison is false.
                if (end != v->c_str() + v->size() || !(o.dt > 0) || o.dt > 10 || !std::isfinite(o.dt))
                    return kh::Error{"", "--dt is a positive number of seconds"};
            } else {
                // Reached by --frames alone; an option added to the list above needs its own
                // branch, or its value is read as a frame count. Negative counts are refused, so
                // the default of -1 can only mean that the option was not given.
                char* end = nullptr;
                o.frames = std::strtoll(v->c_str(), &end, 10);
                if (end != v->c_str() + v->size() || o.frames < 0) return kh::Error{"", "--frames is a count"};
            }
        } else
            return kh::Error{"", "unknown option " + a};
    }
    if (o.headless && o.record) return kh::Error{"", "--record is for the window; a headless run is a script already"};
    // Help and version are let through because main answers them before it starts a front end.
    if (o.headless && o.script.empty() && !o.help && !o.version)
        return kh::Error{"", "--headless needs --script FILE or --script -"};
    return o;
}

bool SimulatedAds(const Options& o) { return o.ads ? *o.ads == "simulated" : o.headless; }

kh::Result<PrefsPlace> DefaultPrefsPath(const PrefsEnvironment& env) {
    // Only an absolute path counts. A null, empty or relative value falls through to the next
    // candidate.
    if (env.xdgDataHome && *env.xdgDataHome == '/')
        return PrefsPlace{std::string(env.xdgDataHome) + "/keyhole/prefs.sqlite3", ""};
    if (env.home && *env.home == '/')
        return PrefsPlace{std::string(env.home) + "/.local/share/keyhole/prefs.sqlite3", ""};
    // Without HOME (a service, env -i) the account's own home holds the saves, as
    // other desktop programs do; never the current folder, which changes from run to run.
    if (env.accountHome && *env.accountHome == '/') {
        std::string path = std::string(env.accountHome) + "/.local/share/keyhole/prefs.sqlite3";
        return PrefsPlace{path, "HOME is not set; the game saves in " + path + " (choose the file with --prefs PATH)"};
    }
    return kh::Error{"",
                     "HOME is not set and this account has no home folder, so there is no place for the saves; "
                     "choose the file with --prefs PATH"};
}

PrefsEnvironment PrefsEnvironment::FromProcess() {
    PrefsEnvironment env;
    env.xdgDataHome = std::getenv("XDG_DATA_HOME");
    env.home = std::getenv("HOME");
    // The same test as in DefaultPrefsPath, so the password database is asked exactly when HOME
    // would be passed over there, a relative HOME included.
    if (!env.home || *env.home != '/') {
        const passwd* account = getpwuid(getuid());
        // The account's string belongs to the C library and a later getpwuid call may overwrite
        // it, so the result is for use straight away.
        if (account) env.accountHome = account->pw_dir;
    }
    return env;
}
