// A session played in the real window with --record's recorder, then replayed by
// the headless driver from the same start: the same scene, flags, store and final
// picture. Runs under Xvfb on the shipped game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "desktop/SqlitePrefStore.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/sdl/InputRecorder.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/engine/sdl/SyntheticEvents.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

kh::BootOptions ReplayOptions(std::string scene) {
    return {.contentDir = KEYHOLE_CONTENT_DIR, .screenWidth = kWidth, .screenHeight = kHeight, .scene = std::move(scene)};
}

// Queries answered by the driver on an engine, as one string of JSON lines.
std::string Ask(kh::Engine& engine, const std::string& queries) {
    std::ostringstream out, err;
    const auto driver = kh::BootDriver(engine, kh::InputRecorder::kFrameTime, out, err);
    std::istringstream script(queries);
    EXPECT_EQ(driver->Run(script), 0) << err.str();
    return out.str();
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WindowSession {
public:
    WindowSession() : recorder_(script_, "--scene title --lang en --platform android --size 540x960") {
        auto opened = kh::SdlWindow::Open(
            *engine_, kh::WindowOptions{.width = 540, .height = 960, .renderer = {.contentDir = KEYHOLE_CONTENT_DIR}, .recorder = &recorder_});
        if (!opened) return;
        window_ = std::move(opened).value();
        recorder_.Start(engine_->Prefs(), [](std::string_view) { return true; });
        EXPECT_EQ(engine_->LoadScene("title").Message(), "");
    }
    bool Open() const { return window_ != nullptr; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window_->Step(kh::InputRecorder::kFrameTime));
    }
    // A canvas point (origin at the centre, y up) in the 540 x 960 window.
    void Mouse(Uint32 type, float cx, float cy) {
        test::PushMouse(window_->Handle(), type, static_cast<int>((cx + 540) / 2), static_cast<int>((960 - cy) / 2));
    }
    // A press held for a few frames, as a hand does.
    void Tap(float cx, float cy) {
        Mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
        Frames(4);
        Mouse(SDL_MOUSEBUTTONUP, cx, cy);
        Frames(1);
    }
    void Key(SDL_Keycode key) { test::PushKey(window_->Handle(), key); }
    void WindowEvent(Uint8 what) { test::PushWindowEvent(window_->Handle(), what); }
    // The last reachable button's canvas centre as the driver lists them, or the top
    // right corner, where a covering ad's close control sits.
    std::pair<float, float> SomeButton() {
        auto answer = nlohmann::json::parse(Ask(*engine_, "buttons\n"));
        if (answer["buttons"].empty()) return {480, 880};
        auto& b = answer["buttons"].back();
        return {b["x"].get<float>(), b["y"].get<float>()};
    }

    std::string Finish(const fs::path& screenshot) {
        recorder_.Finish(window_->Frames());
        return Ask(*engine_, "scene\nflags\nprefs\nscreenshot " + screenshot.string() + "\n");
    }
    std::string Script() const { return script_.str(); }

private:

    std::unique_ptr<kh::Engine> engine_ = kh::Boot(ReplayOptions({}), kh::DesktopServices()).engine;
    kh::CurrentEngine engineScope_{*engine_};
    std::ostringstream script_;
    kh::InputRecorder recorder_;
    std::unique_ptr<kh::SdlWindow> window_;
};

// Each command ends on the frame its input came in; what takes the driver several
// frames starts that much earlier; the last frames pass before the end.
TEST(InputRecorder, PutsEveryInputOnItsFrame) {
    std::ostringstream out;
    kh::InputRecorder r(out, "--scene room1", "keyhole 1.2 (commit abc)");
    r.Press(3, {10, 20});
    r.Move(4, {12, 21});  // within a finger's slop: still a tap, where it was pressed
    r.Release(5, {14, 22});
    r.Back(5);  // the same frame: the driver runs it on the next
    r.Press(10, {-300, 0});
    r.Move(11, {0, 0});
    r.Release(20, {300, 0});
    r.Paused(21, true);
    r.Paused(30, false);
    r.Wheel(31, -1.5f);
    r.Release(40, {1, 2});  // a lift with no press seen is a tap there
    r.Type(41, "日 #\t");   // what a script line cannot hold is left out
    r.Type(42, " ");
    r.Key(43, "enter");
    r.Finish(50);
    EXPECT_EQ(out.str(),
              "#! --scene room1\n"
              "# Recorded in the Keyhole window by keyhole 1.2 (commit abc). Replay: keyhole --headless --script "
              "FILE --scene room1\n"
              "# Points are canvas units: 1080 x 1920, origin at the centre, x to the right, y upwards.\n"
              "frames 5\nclick 10.00 20.00\nkey back\n"
              "frames 11\ndrag -300.00 0.00 300.00 0.00\n"
              "pause\nframes 8\nresume\nwheel -1.500\n"
              "frames 8\nclick 1.00 2.00\ntype 日\nframes 1\nkey enter\nframes 6\n"
              "scene\nflags\n");
}

// A disk that fills up: takes `room` characters, then every write fails as a full
// disk's does.
class FillingBuffer : public std::streambuf {
public:
    explicit FillingBuffer(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (taken.size() >= room_) {
            errno = ENOSPC;
            return traits_type::eof();
        }
        taken += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t room_;
};

// The first failed write stops the recording: told once, with the system's reason,
// and nothing more is written, not even a line that would fit again.
TEST(InputRecorder, AFailedWriteStopsTheRecordingAndTellsOnce) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{200}, std::size_t{400}}) {
        FillingBuffer disk(room);
        std::ostream out(&disk);
        kh::InputRecorder r(out, "--scene room1");
        std::vector<std::string> told;
        r.OnFailure([&](const std::string& why) { told.push_back(why); });
        const bool headerFits = room >= 200;
        EXPECT_EQ(told.size(), headerFits ? 0u : 1u) << "a failure before the hook is told when it is set";
        for (int f = 1; f < 100; ++f) r.Release(f * 2, {1, 2});
        r.Finish(300);
        EXPECT_TRUE(r.Failed()) << room;
        ASSERT_EQ(told.size(), 1u) << room;
        EXPECT_EQ(told[0], std::strerror(ENOSPC));
        const std::size_t after = disk.taken.size();
        r.Release(400, {1, 2});
        r.Finish(500);
        EXPECT_EQ(disk.taken.size(), after);
        EXPECT_EQ(told.size(), 1u);
    }
}

TEST(RecordReplay, ASessionInTheWindowReplaysHeadlessToTheSameState) {
    const fs::path dir = fs::temp_directory_path() / ("keyhole-record-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string played, script;
    {
        WindowSession w;
        ASSERT_TRUE(w.Open()) << "no display; this test runs under an X server (support/in_xvfb.sh)";
        w.Frames(30);
        w.Tap(0, 0);  // new game
        w.Frames(300);
        // Into the room: whatever the room offers first, a few times over, with the
        // back key, a trip to the background and a drag on the way.
        for (int i = 0; i < 4; ++i) {
            auto [x, y] = w.SomeButton();
            w.Tap(x, y);
            w.Frames(45);
        }
        w.Key(SDLK_ESCAPE);
        w.Frames(20);
        w.Key(SDLK_ESCAPE);
        w.Frames(20);
        w.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        w.Frames(10);
        w.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        w.Frames(10);
        w.Mouse(SDL_MOUSEBUTTONDOWN, -300, 200);
        w.Frames(2);
        w.Mouse(SDL_MOUSEMOTION, 0, 200);
        w.Frames(2);
        w.Mouse(SDL_MOUSEMOTION, 300, 200);
        w.Frames(2);
        w.Mouse(SDL_MOUSEBUTTONUP, 300, 200);
        w.Frames(5);
        auto [x, y] = w.SomeButton();
        w.Tap(x, y);
        w.Frames(60);
        played = w.Finish(dir / "window.png");
        script = w.Script();
    }
    // What was done is in the script, as driver commands.
    EXPECT_NE(script.find("click 0.00 0.00"), std::string::npos) << script;
    EXPECT_NE(script.find("key back"), std::string::npos) << script;
    EXPECT_NE(script.find("pause\nframes 9\nresume\n"), std::string::npos) << script;
    EXPECT_NE(script.find("drag "), std::string::npos) << script;
    EXPECT_EQ(script.rfind("#! --scene title --lang en --platform android --size 540x960\n", 0), 0u) << script;

    kh::Booted booted = kh::Boot(ReplayOptions("title"), kh::DesktopServices());
    ASSERT_EQ(booted.scene.Message(), "");
    kh::Engine& replay = *booted.engine;
    kh::CurrentEngine replayScope{replay};
    {
        std::ostringstream out, err;
        const auto driver = kh::BootDriver(replay, kh::InputRecorder::kFrameTime, out, err);
        std::istringstream in(script);
        ASSERT_EQ(driver->Run(in), 0) << err.str() << "\n" << script;
    }
    const std::string replayed = Ask(replay, "scene\nflags\nprefs\nscreenshot " + (dir / "replay.png").string() + "\n");
    // The screenshot line names its own file; everything before it must agree.
    auto state = [](const std::string& s) { return s.substr(0, s.find("{\"screenshot\"")); };
    EXPECT_EQ(state(replayed), state(played));
    EXPECT_NE(state(played).find("room1"), std::string::npos) << "the session never reached the room: " << played;
    // The session did something: story and how-to-play were seen (flags 147 and 148).
    std::istringstream lines(played);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    const auto flags = nlohmann::json::parse(line)["flags"];
    EXPECT_EQ(flags[147], 1);
    EXPECT_EQ(flags[148], 1);
    const std::string a = Bytes(dir / "window.png"), b = Bytes(dir / "replay.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the final pictures differ";
    if (!HasFailure()) fs::remove_all(dir);
}

// Escape in the desktop window closes the room's windows one at a time before it
// asks to quit; in a phone's window it is the back key and asks at once. Either
// way the recording replays it as the same key.
TEST(WindowEscape, GoesBackOneLevelOnTheDesktopAndIsTheBackKeyOnThePhone) {
    struct Case {
        kh::Platform platform;
        const char* key;
        int escapesToTheDialog;
    };
    for (const Case& c : {Case{kh::Platform::Desktop, "key escape", 3}, Case{kh::Platform::Android, "key back", 1}}) {
        kh::BootOptions boot = ReplayOptions({});
        boot.platform = c.platform;
        const auto engine = kh::Boot(boot, kh::DesktopServices()).engine;
        kh::CurrentEngine scope{*engine};
        std::ostringstream script;
        kh::InputRecorder recorder(script, "");
        auto opened = kh::SdlWindow::Open(
            *engine, kh::WindowOptions{.width = 540, .height = 960, .renderer = {.contentDir = KEYHOLE_CONTENT_DIR}, .recorder = &recorder});
        ASSERT_TRUE(opened) << "no display; this test runs under an X server (support/in_xvfb.sh)";
        auto window = std::move(opened).value();
        ASSERT_EQ(engine->LoadScene("room1").Message(), "");
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) ASSERT_TRUE(window->Step(kh::InputRecorder::kFrameTime));
        };
        auto dialogX = [&] { return nlohmann::json::parse(Ask(*engine, "obj end1\n"))["x"].get<float>(); };
        frames(90);  // both opening windows are in
        for (int i = 1; i <= c.escapesToTheDialog; ++i) {
            EXPECT_NE(dialogX(), 0) << "the dialog opened before escape " << i;
            test::PushKey(window->Handle(), SDLK_ESCAPE);
            frames(200);  // a window slides away in 3 s
        }
        EXPECT_EQ(dialogX(), 0);
        EXPECT_NE(script.str().find(c.key), std::string::npos) << script.str();
    }
}

}  // namespace
