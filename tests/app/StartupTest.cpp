// Where the game looks for its content and its saves, and what it says when they
// are not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Content.h"
#include "app/Options.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder under the system's temporary directory, so relative names passed
// to the helpers land under `root` and nothing outside it is written.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // `root` takes it only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "keyhole-startup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // A content folder with these scenes.
    fs::path Content(const fs::path& where, std::initializer_list<const char*> scenes = {"room1"}) {
        // The scenes folder is made before the loop, so an empty list still leaves a content
        // folder whose scenes folder is there but empty.
        fs::create_directories(root / where / "scenes");
        for (const char* s : scenes) std::ofstream(root / where / "scenes" / (std::string(s) + ".json")) << "{}";
        return root / where;
    }
    // Writes the one-line file that a build leaves beside the binary. Its path counts from `bin`:
    // "../../src/content" in prefix/bin means src/content under `root`.
    void Marker(const fs::path& bin, const std::string& line) {
        fs::create_directories(root / bin);
        std::ofstream(root / bin / kContentMarker) << line << '\n';
    }

    fs::path root;
};

// All candidates exist at first and the winner is then taken away, so each check shows the next
// place in the order being used.
TEST_F(Tree, FindsContentInOrderGivenInstalledThenBuild) {
    const fs::path installed = Content("prefix/share/games/keyhole");
    const fs::path source = Content("src/content");
    Marker("prefix/bin", "../../src/content");
    const fs::path exe = root / "prefix/bin/keyhole";

    // --content wins over both.
    const fs::path other = Content("elsewhere");
    // A failed search becomes an empty path here, so it shows up as an unequal comparison.
    EXPECT_EQ(FindContent(other.string(), exe, "../share/games/keyhole").value_or({}), other);
    // An installed tree beside the binary comes before the build's marker.
    EXPECT_EQ(FindContent(std::nullopt, exe, "../share/games/keyhole").value_or({}), installed);
    // Without it the marker's path, read relative to the binary's folder.
    fs::remove_all(installed);
    EXPECT_EQ(FindContent(std::nullopt, exe, "../share/games/keyhole").value_or({}), source);
    // A relative --content is made absolute, so that messages name a real folder.
    const fs::path cwd = fs::current_path();
    // The current folder belongs to the whole process. It has to be put back before TearDown
    // removes `root`, or later tests would run from a deleted folder.
    fs::current_path(root);
    EXPECT_EQ(FindContent("elsewhere", exe, "../share/games/keyhole").value_or({}), other);
    fs::current_path(cwd);
}

TEST_F(Tree, MissingContentNamesEveryPlaceLookedIn) {
    struct Case {
        const char* what;
        std::optional<std::string> given;
        bool marker;
        // Every one of these parts must occur in the message; the wording around them is left
        // free.
        std::vector<std::string> named;
    };
    // This folder exists but has no scenes folder in it, unlike "nosuch", which is never made; the
    // two cases expect different messages.
    fs::create_directories(root / "empty");
    const std::string r = root.string();
    const Case cases[] = {
        {"--content to no folder",
         r + "/nosuch",
         false,
         {"--content " + r + "/nosuch", "no folder \"" + r + "/nosuch\""}},
        {"--content to a folder without scenes", r + "/empty", false, {"\"" + r + "/empty\" holds no scenes"}},
        {"no install, no marker", std::nullopt, false, {"\"" + r + "/prefix/share/games/keyhole\"", "--content DIR"}},
        {"a marker to nothing",
         std::nullopt,
         true,
         {"\"" + r + "/prefix/share/games/keyhole\" and \"" + r + "/gone/content\"", "--content DIR"}},
    };
    for (const Case& c : cases) {
        // Clears the marker of an earlier case. "empty" lies outside prefix and so survives for
        // the case that needs it.
        fs::remove_all(root / "prefix");
        // From prefix/bin this leads to gone/content under `root`, which is never made. The
        // message is expected to name that resolved path, without the "..".
        if (c.marker) Marker("prefix/bin", "../../gone/content");
        const auto found = FindContent(c.given, root / "prefix/bin/keyhole", "../share/games/keyhole");
        EXPECT_FALSE(found) << c.what;
        const std::string error = found.Message();
        for (const std::string& part : c.named)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(Tree, AMissingSceneListsTheScenesOfTheFolder) {
    const fs::path content = Content("c", {"title", "room1", "ending1"});
    // The expected list is sorted, so a wrongly listed "notes" would fall between ending1 and
    // room1 and break the match.
    std::ofstream(content / "scenes" / "notes.txt") << "not a scene";
    EXPECT_EQ(SceneIsThere(content, "room1").Message(), "");
    const std::string listed = "the scenes there: ending1, room1, title";
    // Scenes are asked for by bare name. "../c/scenes/room1" would lead back to a real scene if
    // read from the content folder, and "room1.json" is a real file name, yet both must be
    // refused.
    for (const char* name : {"nosuch", "../c/scenes/room1", "", "room1.json"}) {
        const std::string message = SceneIsThere(content, name).Message();
        EXPECT_NE(message.find("in \"" + (content / "scenes").string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(listed), std::string::npos) << message;
    }
    EXPECT_NE(SceneIsThere(Content("bare", {}), "x").Message().find("the scenes there: none"), std::string::npos);
}

TEST(PrefsPath, ComesFromXdgThenHomeThenTheAccountNeverTheCurrentFolder) {
    struct Case {
        // The fields are, in order, the XDG data folder, the home folder and the account's home
        // folder. Null, empty and relative values are all passed over.
        PrefsEnvironment env;
        std::optional<std::string> path;
        bool told;  // a line says where the saves go
    };
    const Case cases[] = {
        {{"/x", "/h", "/a"}, "/x/keyhole/prefs.sqlite3", false},
        {{"rel", "/h", "/a"}, "/h/.local/share/keyhole/prefs.sqlite3", false},  // a relative XDG path is ignored
        {{nullptr, nullptr, "/a"}, "/a/.local/share/keyhole/prefs.sqlite3", true},
        {{nullptr, "", "/a"}, "/a/.local/share/keyhole/prefs.sqlite3", true},
        {{nullptr, nullptr, nullptr}, std::nullopt, false},
        {{nullptr, "here", ""}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto place = DefaultPrefsPath(c.env);
        const std::string note = place ? place->note : "", error = place.Message();
        const auto path = place ? std::optional(place->path) : std::nullopt;
        EXPECT_EQ(path, c.path);
        // A note is expected only where the account's folder had to be used, and it must contain
        // the chosen path.
        EXPECT_EQ(!note.empty(), c.told) << note;
        if (c.told) {
            EXPECT_NE(note.find(*c.path), std::string::npos) << note;
        }
        if (!path) {
            EXPECT_NE(error.find("--prefs PATH"), std::string::npos) << error;
        }
    }
}

// A person in the window gets no ad network unless asked; the driver keeps the simulation.
TEST(AdsOption, WindowHasNoneDriverSimulatesEitherOnRequest) {
    struct Case {
        std::vector<std::string> args;
        // Without --ads the mode decides: no arguments give false, a headless script gives true.
        // An explicit "none" or "simulated" overrides that.
        std::optional<bool> simulated;  // none: the arguments are refused
    };
    const Case cases[] = {
        {{}, false},
        {{"--ads", "simulated"}, true},
        {{"--headless", "--script", "-"}, true},
        {{"--headless", "--script", "-", "--ads", "none"}, false},
        {{"--ads", "real"}, std::nullopt},
        {{"--ads"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto o = ParseOptions(c.args);
        // Refused arguments become an empty optional, so one comparison covers both a wrong answer
        // and a wrong refusal.
        EXPECT_EQ(o ? std::optional(SimulatedAds(*o)) : std::nullopt, c.simulated) << o.Message();
    }
}

}  // namespace
