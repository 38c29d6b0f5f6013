// The real window under Xvfb: a tap synthesised as SDL mouse events reaches the
// button and the change shows in the window's pixels; Escape, focus and closing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "adsim/AdCommands.h"
#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/engine/render/TestWidgets.h"
#include "tests/engine/sdl/SyntheticEvents.h"
#include "tests/support/FrameTime.h"
// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The app opens one window per process, over one connection to the display. These
// tests open many in a row: keeping the video subsystem up for the whole program
// keeps that one connection, instead of reconnecting to a loaded X server each time.
class OneDisplayConnection : public ::testing::Environment {
public:
    void SetUp() override {
        kh::SetWindowClass();  // as SdlWindow::Open does before it starts SDL's video
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new OneDisplayConnection);

struct Window {
    kh::Engine engine{kh::EngineOptions{.contentDir = KEYHOLE_FIXTURES "/render"}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    std::unique_ptr<kh::SdlWindow> window;
    Recorder* recorder = nullptr;
    std::string error;  // why the window did not open

    explicit Window(const char* scene = "button") {
        Recorder::Bind(engine.Types());
        HalfFade::Bind(engine.Types());
        ValueLog::Bind(engine.Types());
        auto opened = kh::SdlWindow::Open(engine, kh::WindowOptions{.width = 540, .height = 960, .renderer = {.contentDir = engine.Options().contentDir}});
        if (!opened) {
            error = opened.error().what;
            return;
        }
        window = std::move(opened).value();
        EXPECT_EQ(engine.LoadScene(scene).Message(), "");
        recorder = kh::Scenes::FindComponent<Recorder>();
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window->Step(test::kFrameTime));
    }
    void Push(SDL_Event e) { test::PushEvent(e); }
    void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) test::PushMouse(window->Handle(), type, x, y, button);
    }
    void Mouse(Uint32 type, int x, int y) { test::PushMouse(window->Handle(), type, x, y); }
    void Key(SDL_Keycode key) { test::PushKey(window->Handle(), key); }
    void WindowEvent(Uint8 what) { test::PushWindowEvent(window->Handle(), what); }
    std::uint32_t PixelAt(float fx, float fy) {
        int w = 0, h = 0;
        auto px = window->ReadPixels(w, h);
        return px[std::size_t(int(fy * float(h))) * std::size_t(w) + std::size_t(int(fx * float(w)))];
    }
};

TEST(SdlWindow, ATapOnTheButtonShowsInTheWindow) {
    Window t;
    ASSERT_TRUE(t.window) << "no display; this test runs under an X server (support/in_xvfb.sh)";
    ASSERT_TRUE(t.recorder);
    EXPECT_EQ(t.PixelAt(0.5f, 0.5f), 0xff0000ffu);  // red switch, RGBA8888
    EXPECT_EQ(t.PixelAt(0.05f, 0.5f), 0x000000ffu);

    t.Click(40, 480);  // on the backdrop, which catches no taps
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 0);
    t.Click(270, 480);
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 1);
    EXPECT_EQ(t.PixelAt(0.5f, 0.5f), 0x00ff00ffu);

    // A finger lifted on the button is a tap too (SDL's mouse copy of it is not a second one).
    SDL_Event f{};
    f.type = SDL_FINGERUP;
    f.tfinger.touchId = 1;
    f.tfinger.x = 0.5f, f.tfinger.y = 0.5f;
    f.tfinger.windowID = SDL_GetWindowID(t.window->Handle());
    t.Push(f);
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONUP;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 270, copy.button.y = 480;
    t.Push(copy);
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 2);
}

TEST(SdlWindow, TapsFollowTheLetterboxOfAResizedWindow) {
    Window t;
    ASSERT_TRUE(t.window) << t.error;
    SDL_SetWindowSize(t.window->Handle(), 960, 960);  // canvas 540 wide, bars of 210 either side
    t.Frames(5);
    int w = 0, h = 0;
    t.window->ReadPixels(w, h);
    ASSERT_EQ(w, 960);
    t.Click(300, 480);  // the switch spans canvas x -200..200: window x 380..580
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 0);
    t.Click(400, 480);
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 1);
    EXPECT_EQ(t.PixelAt(0.5f, 0.5f), 0x00ff00ffu);
    EXPECT_EQ(t.PixelAt(0.1f, 0.5f), 0x000000ffu);

    t.Key(SDLK_F11);
    t.Frames(2);
    EXPECT_TRUE(SDL_GetWindowFlags(t.window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    t.Key(SDLK_F11);
    t.Frames(2);
    EXPECT_FALSE(SDL_GetWindowFlags(t.window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST(SdlWindow, TheDefaultSizeIsNineBySixteenWithinNinetyPercentOfTheUsableArea) {
    struct Case {
        int usableW, usableH, w, h;
    };
    const Case cases[] = {
        {1366, 768, 388, 691},    // a laptop: 540 x 960 would overflow it
        {1920, 1080, 540, 960},   // never larger than the canvas's half
        {1280, 1024, 518, 921},   // Xvfb's screen in these tests
        {480, 1000, 432, 768},    // narrow: the width decides
        {3840, 2160, 540, 960},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        kh::FitWindowSize(c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
        EXPECT_LE(h, c.usableH * 9 / 10);
        EXPECT_LE(w, c.usableW * 9 / 10);
    }
}

// What a desktop reads off the window: its size, its class and its icon.
TEST(SdlWindow, OpensFittedWithTheDesktopEntrysClassAndTheGamesIcon) {
    kh::Engine engine{kh::EngineOptions{.contentDir = KEYHOLE_FIXTURES "/render"}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    Recorder::Bind(engine.Types());
    HalfFade::Bind(engine.Types());
    ValueLog::Bind(engine.Types());
    auto opened = kh::SdlWindow::Open(engine, kh::WindowOptions{.renderer = {.contentDir = engine.Options().contentDir}});
    ASSERT_TRUE(opened) << opened.Message();
    auto window = std::move(opened).value();
    ASSERT_EQ(engine.LoadScene("button").Message(), "");
    ASSERT_TRUE(window->Step(test::kFrameTime));
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int want_w = 0, want_h = 0, w = 0, h = 0;
    kh::FitWindowSize(usable.w, usable.h, want_w, want_h);
    SDL_GetWindowSize(window->Handle(), &w, &h);
    EXPECT_EQ(w, want_w);
    EXPECT_EQ(h, want_h);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->Handle(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, info.info.x11.window, &hint), 0);
    EXPECT_STREQ(hint.res_class, "org.keyhole.Keyhole");
    EXPECT_STREQ(hint.res_name, "org.keyhole.Keyhole");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                                 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "the window has no icon";
    const auto* icon = reinterpret_cast<const unsigned long*>(data);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    ASSERT_EQ(count, 2u + 64u * 64u);
    // The gold ring of the icon's keyhole, left of its hole.
    const unsigned long gold = icon[2 + 22 * 64 + 24] & 0xffffffu;
    EXPECT_EQ(gold, 0xf2c14eu) << std::hex << gold;
    XFree(data);
}

// Without a window manager nobody answers a fullscreen request with an event: the
// window must still draw at its new size, and back.
TEST(SdlWindow, F11WithoutAWindowManagerDrawsAtTheNewSize) {
    Window t;
    ASSERT_TRUE(t.window) << t.error;
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "fullscreen" : "windowed");
        t.Key(SDLK_F11);
        t.Frames(3);
        int w = 0, h = 0;
        SDL_GetWindowSize(t.window->Handle(), &w, &h);
        EXPECT_EQ(w, full ? bounds.w : 540);
        EXPECT_EQ(h, full ? bounds.h : 960);
        int ow = 0, oh = 0;
        const auto pixels = t.window->ReadPixels(ow, oh);
        EXPECT_EQ(ow, w);
        EXPECT_EQ(oh, h);
        // The button fills the middle of the canvas; the letterbox bars are black.
        EXPECT_EQ(t.PixelAt(0.5f, 0.5f), 0xff0000ffu);
        if (full) {
            EXPECT_EQ(t.PixelAt(0.02f, 0.5f), 0x000000ffu);
        }
    }
}

// The "widgets" scene at 540 x 960: canvas (x, y) is window point ((x + 540) / 2, (960 - y) / 2).
TEST(SdlWindow, DragsTheSliderScrollsTheListAndLetsTheAdCoverTakeTaps) {
    Window t("widgets");
    ASSERT_TRUE(t.window) << t.error;
    auto* slider = kh::Scenes::FindComponent<kh::Slider>();
    t.Mouse(SDL_MOUSEBUTTONDOWN, 175, 380);  // the handle, at a quarter
    t.Mouse(SDL_MOUSEMOTION, 270, 380);
    t.Mouse(SDL_MOUSEMOTION, 365, 380);
    t.Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 0.75f) << "the value follows the drag before the button is lifted";
    t.Mouse(SDL_MOUSEBUTTONUP, 365, 380);
    t.Frames(2);
    EXPECT_EQ(t.PixelAt(320.0f / 540, 380.0f / 960) >> 8, 0x2980ebu) << "filled to the new value";

    auto* dd = kh::Scenes::FindComponent<kh::Dropdown>();
    std::vector<kh::Dropdown::OptionData> options(30, {"Option", kh::Sprite{"red.svg"}});
    dd->AddOptions(options);
    t.Click(270, 130);
    t.Frames(2);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(t.window->Handle());
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2;
    t.Push(wheel);
    t.Frames(2);
    ASSERT_TRUE(t.engine.GetPointer().OpenList());
    EXPECT_FLOAT_EQ(t.engine.GetPointer().OpenList()->scroll, 660);  // three rows a notch
    t.Click(500, 480);  // beside the list
    t.Frames(2);
    EXPECT_FALSE(t.engine.GetPointer().OpenList());

    kh::SimulatedAds(t.engine).SetLatency(0);
    auto ad = kh::SimulatedAds(t.engine).CreateInterstitial("unit");
    ad->LoadAd({});
    t.Frames(1);
    ad->Show();
    t.Frames(1);
    t.Click(270, 780);  // the switch, under the cover
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 0);
    EXPECT_TRUE(kh::SimulatedAds(t.engine).Screen().cover);
    t.Click(490, 50);  // the close control at the top right
    t.Frames(2);
    EXPECT_FALSE(kh::SimulatedAds(t.engine).Screen().cover);
    t.Click(270, 780);
    t.Frames(2);
    EXPECT_EQ(t.recorder->taps, 1);
}

// Typing on the open list moves its highlight, in the window's pixels too; Escape
// closes it as it was, Enter picks the row reached; closed, the letters pick.
TEST(SdlWindow, LettersArrowsEnterAndEscapeWorkTheList) {
    Window t("widgets");
    ASSERT_TRUE(t.window) << t.error;
    t.engine.Host().SetPlatform(kh::Platform::Desktop);  // where Escape is not the back key
    auto* dd = kh::Scenes::FindComponent<kh::Dropdown>();
    dd->ClearOptions();
    std::vector<kh::Dropdown::OptionData> options;
    for (const char* name : {" Chad", " Benin", " Brazil", " Åland", " 독일"}) options.push_back({name, kh::Sprite{}});
    dd->AddOptions(options);
    const int before = dd->value;
    t.Click(270, 130);
    t.Frames(2);
    ASSERT_TRUE(t.engine.GetPointer().OpenList());
    const auto shot = [&] {
        int w = 0, h = 0;
        return t.window->ReadPixels(w, h);
    };
    const auto open = shot();
    test::PushText(t.window->Handle(), "b");
    t.Frames(2);
    EXPECT_EQ(t.engine.GetPointer().OpenList()->highlight, 1);
    EXPECT_NE(shot(), open) << "the highlight moved on screen";
    test::PushText(t.window->Handle(), "B");
    t.Key(SDLK_DOWN);
    t.Frames(2);
    EXPECT_EQ(t.engine.GetPointer().OpenList()->highlight, 3);
    t.Key(SDLK_ESCAPE);
    t.Frames(2);
    EXPECT_FALSE(t.engine.GetPointer().OpenList());
    EXPECT_EQ(dd->value, before);

    t.Click(270, 130);
    t.Frames(2);
    test::PushText(t.window->Handle(), "ㄷ");
    t.Key(SDLK_RETURN);
    t.Frames(2);
    EXPECT_FALSE(t.engine.GetPointer().OpenList());
    EXPECT_EQ(dd->value, 4);
    test::PushText(t.window->Handle(), "a");
    t.Frames(2);
    EXPECT_EQ(dd->value, 3) << "closed, the box last pressed takes the letter";
}

TEST(SdlWindow, PresentsOnlyWhenTheFrameChanged) {
    Window t;
    ASSERT_TRUE(t.window) << t.error;
    const auto presented = t.window->Presented();
    t.Frames(30);
    EXPECT_EQ(t.window->Presented(), presented) << "a still screen is not presented again";
    t.Click(270, 480);
    t.Frames(2);
    EXPECT_EQ(t.window->Presented(), presented + 1) << "the widget's colour changed";
}

TEST(SdlWindow, EscapeAndTheMouseBackButtonAreTheBackKey) {
    Window t;
    ASSERT_TRUE(t.window) << t.error;
    t.Key(SDLK_ESCAPE);
    t.Frames(2);
    EXPECT_EQ(t.recorder->backs, 1);
    t.Click(270, 480, SDL_BUTTON_X1);
    t.Frames(2);
    EXPECT_EQ(t.recorder->backs, 2);
    EXPECT_EQ(t.recorder->taps, 0);
}

TEST(SdlWindow, FocusLossPausesOnceAndFocusResumes) {
    Window t;
    ASSERT_TRUE(t.window) << t.error;
    t.recorder->pauses.clear();  // the real focus events of opening the window
    t.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    t.WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    t.Frames(2);
    EXPECT_EQ(t.recorder->pauses, std::vector<bool>{true});
    EXPECT_TRUE(t.engine.Host().Paused());
    t.WindowEvent(SDL_WINDOWEVENT_RESTORED);
    t.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    t.Frames(2);
    EXPECT_EQ(t.recorder->pauses, (std::vector<bool>{true, false}));
}

TEST(SdlWindow, ClosingTheWindowOrQuittingEndsTheLoop) {
    {
        Window t;
        ASSERT_TRUE(t.window) << t.error;
        SDL_Event e{};
        e.type = SDL_QUIT;
        t.Push(e);
        EXPECT_FALSE(t.window->Step(test::kFrameTime));
    }
    // One window at a time, as the app has it.
    Window q;
    ASSERT_TRUE(q.window) << q.error;
    q.engine.Host().Quit();
    EXPECT_FALSE(q.window->Step(test::kFrameTime));
}

TEST(SdlWindow, StopsAfterTheGivenNumberOfFrames) {
    kh::Engine engine(kh::EngineOptions{.contentDir = KEYHOLE_FIXTURES "/render"}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    auto opened = kh::SdlWindow::Open(
        engine, kh::WindowOptions{.width = 540, .height = 960, .frames = 5, .renderer = {.contentDir = engine.Options().contentDir}});
    ASSERT_TRUE(opened) << opened.Message();
    auto w = std::move(opened).value();
    ASSERT_EQ(engine.LoadScene("picture").Message(), "");
    w->Run();
    EXPECT_EQ(w->Frames(), 5);
    EXPECT_EQ(w->Presented(), 1);
}

}  // namespace
