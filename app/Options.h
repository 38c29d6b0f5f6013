#pragma once
// The command line shared by the window and the automation driver.
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

struct Options {
    bool headless = false;
    std::string script;  // "-" for standard input
    std::optional<std::string> scene;
    std::optional<std::string> prefs;
    std::optional<std::string> lang;
    std::string platform = "android";
    bool platformGiven = false;  // without --platform the window is the desktop's
    std::optional<std::string> content;
    int width = 540, height = 960;
    bool sizeGiven = false;  // without --size the window fits the display
    float dt = 1.0f / 60.0f;
    long long frames = -1;
    std::optional<std::string> record;  // window only: write the session as a driver script
    // "none" or "simulated"; unset: none in the window, the simulation under the driver.
    std::optional<std::string> ads;
    bool help = false, version = false;
};

// Parses argv, or says which argument is wrong.
kh::Result<Options> ParseOptions(const std::vector<std::string>& args);
// Whether the run uses the simulated ad network rather than none.
bool SimulatedAds(const Options& o);
const char* Usage();
// What the store's default place is made from.
struct PrefsEnvironment {
    const char* xdgDataHome = nullptr;
    const char* home = nullptr;
    // The account's home from the password database, asked only when HOME is unset.
    const char* accountHome = nullptr;
    static PrefsEnvironment FromProcess();
};

struct PrefsPlace {
    std::string path;
    std::string note;  // what to tell the player about it, if anything
};

// The store's default place: $XDG_DATA_HOME/keyhole/prefs.sqlite3, else
// $HOME/.local/share/keyhole/, else the account's home with a note saying so.
// An error pointing to --prefs when there is no home at all.
kh::Result<PrefsPlace> DefaultPrefsPath(const PrefsEnvironment& env);
