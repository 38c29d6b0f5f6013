// The title, room windows, quit dialog, ending and labels on small fixture scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/SqlitePrefStore.h"
#include "game/Settings.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/audio/AudioManager.h"
#include "game/room/Daiarogu.h"
#include "game/room/Moves.h"
#include "game/room/MovesWindow.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/MoveEnd.h"
#include "game/scenes/MovesTitle.h"
#include "game/state/FlagManager.h"
#include "game/state/FlagStore.h"
#include "platform/PrefStore.h"
#include "platform/Registry.h"
#include "platform/Ui.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// These cases count frames at fifty a second.
constexpr float kDt = 0.02f;

using Sounds = std::vector<int>;

// Looks the handler up by name on the component's type and calls it directly. The ASSERT leaves
// only this helper, so after an unknown name the calling test still goes on, with the failure
// recorded.
void CallHandler(kh::Component& c, const std::string& name) {
    const kh::HandlerInfo* h = c.Type().Handler(name);
    ASSERT_NE(h, nullptr) << name;
    h->call(c, 0);
}

// NewScene has to clear the flags, play sound 2 and take the title's component out of the scene at
// once, not when the fade ends. The second half relies on that: with the component gone, Continue
// has nothing to call.
TEST(Title, FirstSceneChangeRemovesTheController) {
    test::Game g("screens", "title", kDt);
    g.Frame();
    MovesTitle& title = g.Find<MovesTitle>();
    // Set by hand first, so that finding it false afterwards shows NewScene cleared it.
    FlagManager::Instance().flags[5] = true;
    g.Call([&] { CallHandler(title, "NewScene"); });
    // Reading the sounds also empties the record, so the later check sees only what the second tap
    // plays.
    EXPECT_EQ(g.Sounds(), Sounds{2});
    EXPECT_FALSE(FlagManager::Instance().flags[5]);
    EXPECT_EQ(kh::Scenes::FindComponent<MovesTitle>(), nullptr);
    // A tap on another of its buttons in the same fade reaches nothing.
    g.Engine().Prefs().SetInt("flag005", 1);
    // flag005 is now 1 on disk, so a Continue that still got through would turn flags[5] true and
    // play sound 2.
    g.Call([&] { kh::RunBindings(g.Obj("Continue").GetComponent<kh::Button>()->onClick); });
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_FALSE(FlagManager::Instance().flags[5]);
    // A second LoadLevel would run beside the first as a routine of its own, so a count of one
    // shows that the second tap started no fade.
    EXPECT_EQ(g.Engine().GetWorld().RoutineCount(), 1u);
}

// Continue only with a save on disk, Resume only with a game in memory: a first
// start offers no way into an empty room whose save would overwrite the real one.
TEST(Title, OffersOnlyTheWaysInThatLeadSomewhere) {
    struct Case {
        bool saved, inPlay;
    };
    // All four combinations are tried, because each button must follow its own condition and
    // ignore the other's.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << ", in play " << c.inPlay);
        test::Game g("screens", "title", kDt, test::BeforeLoad([&](kh::Engine& e) {
                         // The value 0 is deliberate: a stored key counts as a save even when the
                         // flag it holds is off.
                         if (c.saved) e.Prefs().SetInt("flag000", 0);
                     }));
        // Set between the load and the first frame, so that the title finds it when that frame
        // decides which buttons to show.
        FlagManager::Instance().inPlay = c.inPlay;
        g.Frame();
        EXPECT_EQ(g.Obj("Continue").ActiveSelf(), c.saved);
        EXPECT_EQ(g.Obj("Resume").ActiveSelf(), c.inPlay);
    }
}

TEST(Title, AFirstStartCannotReachAnEmptyRoomOverTheSave) {
    test::Game g("screens", "title", kDt, test::BeforeLoad([](kh::Engine& e) {
                     // Writes a whole save of 256 flags with only number 5 on. If an empty room
                     // were saved over it, flag005 would read 0 at the check below.
                     for (int i = 0; i < 256; ++i) e.Prefs().SetInt(FlagStore::Key("flag", i), i == 5 ? 1 : 0);
                 }));
    g.Frame();
    // Even called straight, as a stale tap would, the way back does nothing.
    g.Call([&] { kh::RunBindings(g.Obj("Resume").GetComponent<kh::Button>()->onClick); });
    // A scene change removes the title's component, so its presence shows that Resume began none.
    EXPECT_NE(kh::Scenes::FindComponent<MovesTitle>(), nullptr);
    // The scene is watched for 3 s, and a result below zero means that room1 did not come in that
    // time.
    EXPECT_LT(g.SecondsUntilScene("room1", 3), 0);
    EXPECT_EQ(g.Engine().Prefs().GetInt("flag005", 0), 1);
    // Continue still brings the saved game back.
    g.Call([&] { kh::RunBindings(g.Obj("Continue").GetComponent<kh::Button>()->onClick); });
    EXPECT_EQ(g.Sounds(), Sounds{2});
    EXPECT_TRUE(FlagManager::Instance().flags[5]);
}

TEST(Title, BlinkerAndLoadingImage) {
    test::Game g("screens", "title", kDt);
    g.Engine().Host().SetNetworkOverride(false);
    g.Frame();
    // Del_time 0: hidden in the first frame with a positive frame time.
    EXPECT_FALSE(g.Obj("NowLoading").ActiveSelf());
    // Reads the image's own enabled switch. The blinking does not go through the object's active
    // state, which is what the NowLoading check looks at.
    auto on1 = [&] { return g.Obj("on1").GetComponent<kh::Image>()->enabled; };
    // The frames in which "on1" changed over `frames` frames.
    auto toggles = [&](int frames) {
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            // The state is taken before each frame and compared after it. The numbers returned
            // therefore count from 1 at the call, not from the start of the scene.
            const bool before = on1();
            g.Frame();
            if (on1() != before) at.push_back(i);
        }
        return at;
    };
    // Offline: once a second (50 frames), the first as soon as the clock passes set-up.
    EXPECT_EQ(toggles(160), (std::vector<int>{1, 51, 101, 151}));
    // Online: the image keeps its state and nextTime stays put...
    g.Engine().Host().SetNetworkOverride(true);
    const bool kept = on1();
    // 150 frames are 3 s, in which the offline pace would have given three toggles.
    EXPECT_TRUE(toggles(150).empty());
    EXPECT_EQ(on1(), kept);
    // ...so back offline it toggles every frame until nextTime has caught up with
    // the clock (it lags about 2.2 s here), then at the normal pace.
    g.Engine().Host().SetNetworkOverride(false);
    auto catchUp = toggles(60);
    // Each toggle moves nextTime on by one second. A lag of 2.2 s shrinks to 1.2 and then 0.2, and
    // the third toggle puts nextTime about 0.8 s ahead of the clock. The fourth toggle so comes
    // near frame 41, and a fifth would fall after frame 60.
    ASSERT_EQ(catchUp.size(), 4u);
    EXPECT_EQ(std::vector<int>(catchUp.begin(), catchUp.begin() + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_GE(catchUp[3] - catchUp[2], 30);
}

TEST(Title, IconTurnsEightyDegreesASecond) {
    test::Game g("screens", "title", kDt);
    g.Frames(225);  // 4.5 s at 0.02 s
    // 80 degrees x 4.5 s = 360. The angle is read without wrapping, so a full turn shows as 360
    // and not as 0; the tolerance covers the rounding of 225 added steps.
    EXPECT_NEAR(g.Obj("Icon").WorldRotationZ(), 360.0f, 0.05f);
}

// Every window handler: flag, sound, the saved notice, and where and how fast the
// window goes.
struct WindowCase {
    // Name of the handler to call. It also becomes the name of the test case, so it must be unique
    // in the table.
    const char* handler;
    const char* window;
    // The x at which the test places the window before the call, whatever set-up did with it.
    float start;
    float target;
    // Length of the slide in seconds; 0 means that the window jumps to its target within the
    // call's frame.
    float time;
    // Index of the flag that the handler must turn on, or -1 when no flag is checked.
    int flagSet;
    // Whether the handler also switches off the saved notice, the object "seikou".
    bool hidesSeikou;
};

class WindowHandlers : public ::testing::TestWithParam<WindowCase> {};

// Runs one row of the table: place the window, call the handler, check the immediate effects, then
// look at the slide half-way and at its end.
TEST_P(WindowHandlers, SlideAndSideEffects) {
    const WindowCase& c = GetParam();
    test::Game g("screens", "room", kDt);
    FlagManager::Instance().flags[147] = FlagManager::Instance().flags[148] = true;  // no slides at set-up
    g.Frame();
    kh::Object& seikou = g.Obj("seikou");
    // Switched on by hand, since it is off after set-up and a handler that hides it could not be
    // told from one that leaves it alone.
    seikou.SetActive(true);
    kh::Object& window = g.Obj(c.window);
    // The y and z values are arbitrary but not zero, so the last check also proves that the slide
    // changes x alone.
    window.SetLocalPosition({c.start, 7, 3});
    // Flags 147 and 148 were turned on above to keep set-up quiet. The one under test has to be
    // off again, or the check after the call would pass without the handler doing anything.
    if (c.flagSet >= 0) FlagManager::Instance().flags[static_cast<std::size_t>(c.flagSet)] = false;
    // Drops what was played before the call, so that the next read holds the handler's sound only.
    g.Sounds();

    g.Call([&] { CallHandler(g.Find<MovesWindow>(), c.handler); });
    EXPECT_EQ(g.Sounds(), Sounds{8});
    EXPECT_EQ(seikou.ActiveSelf(), !c.hidesSeikou);
    if (c.flagSet >= 0) {
        EXPECT_TRUE(FlagManager::Instance().flags[static_cast<std::size_t>(c.flagSet)]);
    }
    // A row with time 0 skips the half-way look, and its window must already be at the target.
    if (c.time > 0) {
        g.Wait(c.time / 2);
        const float x = window.LocalPosition().x;
        EXPECT_NE(x, c.target) << "still sliding half-way";
        // The expected place comes from the tween's own easing at half time. The tolerance is 2%
        // of the distance, for example 60 units for a slide from -3000 to 0, because the wait ends
        // on a whole frame.
        EXPECT_NEAR(x, kh::Tween::Ease(c.start, c.target, 0.5f), std::abs(c.target - c.start) * 0.02f);
        g.Wait(c.time / 2);
    }
    // Compared exactly: a slide has to end on its target and not merely close to it.
    EXPECT_EQ(window.LocalPosition(), (kh::Vec3{c.target, 7, 3}));
}

// Opening takes 1 s and closing 3 s, and each closing row ends at the x where the window's opening
// row starts. CloseStory differs: it has no opening row here and moves at once.
INSTANTIATE_TEST_SUITE_P(
    MovesWindow, WindowHandlers,
    ::testing::Values(WindowCase{"OpenHowtoplay", "Howto", -3000, 0, 1, -1, false},
                      WindowCase{"CloseHowtoplay", "Howto", 0, -3000, 3, 148, false},
                      WindowCase{"CloseStory", "storywindow", 0, -7500, 0, 147, false},
                      WindowCase{"MenuOpen", "Mneuwindow", 3000, 0, 1, -1, false},
                      WindowCase{"MenuClose", "Mneuwindow", 0, 3000, 3, -1, true},
                      WindowCase{"SNSOpen", "SNSwindow", -6500, 0, 1, -1, false},
                      WindowCase{"SNSClose", "SNSwindow", 0, -6500, 3, -1, true},
                      WindowCase{"HINTOpen", "HINTwindow", -9000, 0, 1, -1, false},
                      WindowCase{"HINTClose", "HINTwindow", 0, -9000, 3, -1, false}),
    [](const auto& param) { return std::string(param.param.handler); });

TEST(MovesWindow, LinksOpenTheirPagesAndMoveNothing) {
    test::Game g("screens", "room", kDt);
    // 60 frames are 1.2 s, which lets the one-second slide begun at set-up finish before anything
    // is compared.
    g.Frames(60);
    g.Sounds();
    // Kept as a copy, so that it still holds the old position when compared with the window after
    // the five calls.
    const kh::Vec3 menu = g.Obj("Mneuwindow").LocalPosition();
    for (const char* h : {"OnBBSgoto", "FollowTwitter", "FollowFacebook", "GamesApp", "HintYoutube"})
        g.Call([&] { CallHandler(g.Find<MovesWindow>(), h); });
    auto urls = g.Engine().Host().TakeUrls();
    ASSERT_EQ(urls.size(), 5u);
    for (const auto& u : urls) EXPECT_TRUE(u.starts_with("https://")) << u;
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_EQ(g.Obj("Mneuwindow").LocalPosition(), menu);
}

// A link with no real page says so on the notice line; a page the browser could not
// be started for says that, with the reason in the log; one that opened says nothing.
TEST(MovesWindow, ALinkThatGoesNowhereSaysSoOnScreen) {
    test::Game g("screens", "room", kDt);
    g.Frames(60);
    // A function and not a stored string, because the notice has to be read anew after each step.
    auto notice = [&] { return g.Engine().Notices().Text(); };
    g.Call([&] { CallHandler(g.Find<MovesWindow>(), "FollowTwitter"); });
    EXPECT_EQ(notice(), "This page is not available yet.");
    g.Wait(3);
    EXPECT_EQ(notice(), "") << "the notice goes after a few seconds";

    bool opens = false;
    // The opener holds `opens` by reference, so changing the variable further down turns failure
    // into success without installing another opener.
    g.Engine().Host().SetOpener([&](const std::string&) { return opens; });
    // Gives the link a page to open. Without it the handler stops at the "not available yet"
    // notice and the opener's answer would not matter.
    g.Engine().Host().SetLocalPage(settings::kTwitter, "https://www.debian.org/");
    g.Call([&] { CallHandler(g.Find<MovesWindow>(), "FollowTwitter"); });
    EXPECT_EQ(notice(), "The page could not be opened.");
    // Reading the log takes only the new lines, so the check at the end of this test does not see
    // this one again.
    EXPECT_EQ(g.Log(), std::vector<std::string>{"could not open URL: https://www.debian.org/"});
    g.Wait(3);
    opens = true;
    g.Call([&] { CallHandler(g.Find<MovesWindow>(), "FollowTwitter"); });
    EXPECT_EQ(notice(), "");

    // Handed on, then the opener ends in failure on a thread of its own (xdg-open
    // with no browser): said in the first frame that delivers it.
    auto late = g.Engine().Host().LateFailureReporter();
    g.Engine().Host().SetOpener([&](const std::string& url) {
        // The thread is joined before the opener returns. The report still comes from another
        // thread, but it is surely in by the time the call's frame ends, so the test does not
        // depend on timing.
        std::thread([late, url] { late(url, "xdg-open ended with status 3"); }).join();
        // True says that the page was handed on; the notice that follows can therefore only come
        // from the late report.
        return true;
    });
    g.Call([&] { CallHandler(g.Find<MovesWindow>(), "FollowTwitter"); });
    EXPECT_EQ(notice(), "The page could not be opened.");
    EXPECT_EQ(g.Log(), std::vector<std::string>{"could not open URL: https://www.debian.org/ (xdg-open ended with status 3)"});
}

TEST(MovesWindow, SetUpShowsWhatWasNeverClosed) {
    test::Game g("screens", "room", kDt);
    g.Frame();
    EXPECT_FALSE(g.Obj("NetworkWindow").ActiveSelf());
    EXPECT_FALSE(g.Obj("seikou").ActiveSelf());
    // The story window is in place after the first frame, while Howto needs the second waited for
    // below, because it slides in.
    EXPECT_EQ(g.Obj("storywindow").LocalPosition().x, 0);
    g.Wait(1);
    EXPECT_EQ(g.Obj("Howto").LocalPosition().x, 0);
}

TEST(MovesWindow, SaveShowsTheNoticeOnceOnDisk) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("keyhole-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block ends the game, and with it its use of the store, before the folder is
        // deleted.
        test::Game g("screens", "room", kDt, test::WithPrefs((dir / "prefs.sqlite3").string()));
        g.Frame();
        // Turned on in memory only, so a 1 under flag200 later must have been written by Save.
        FlagManager::Instance().flags[200] = true;
        g.Engine().Host().SetNetworkOverride(false);
        g.Frame();
        g.Sounds();
        g.Call([&] { g.Find<MovesWindow>().Save(); });
        EXPECT_EQ(g.Sounds(), Sounds{0});
        EXPECT_TRUE(g.Obj("seikou").ActiveSelf());
        auto all = g.Engine().Prefs().All();
        // One entry for each of the 256 flags: those that are off are written too.
        EXPECT_EQ(all.size(), 256u);
        EXPECT_EQ(g.Engine().Prefs().GetInt("flag000", -1), 1) << "the network flag as it was";
        EXPECT_EQ(g.Engine().Prefs().GetInt("flag200", -1), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(MovesWindow, FailedSaveClaimsNothing) {
    // A store whose folder is a plain file cannot be opened: every save fails.
    const auto blocker = std::filesystem::temp_directory_path() / ("keyhole-blocker-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "not a folder"; }
    // Uses a path that goes through the plain file as if it were a folder. The game still starts,
    // and only saving is affected in what this test looks at.
    test::Game g("screens", "room", kDt, test::WithPrefs((blocker / "prefs.sqlite3").string()));
    g.Frame();
    // Drops what was logged while starting, so that the lines found after Save are about that
    // save.
    g.Engine().Log().TakeNew();
    g.Sounds();
    g.Call([&] { g.Find<MovesWindow>().Save(); });
    // A successful save plays sound 0 and shows "seikou". Neither may happen here, or the player
    // would believe that the game was stored.
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_FALSE(g.Obj("seikou").ActiveSelf());
    EXPECT_FALSE(g.Engine().Log().TakeNew().empty()) << "the store says why";
    std::filesystem::remove(blocker);
}

TEST(Daiarogu, BackKeyOnlyOnAndroid) {
    for (kh::Platform p : {kh::Platform::Android, kh::Platform::Desktop}) {
        SCOPED_TRACE(p == kh::Platform::Android ? "android" : "desktop");
        test::Game g("screens", "room", kDt);
        g.Engine().Host().SetPlatform(p);
        g.Frame();
        g.Sounds();
        g.Call([&] { g.Engine().PressBack(); });
        g.Frame();
        // At x 0 the dialog is on screen; 4500 is where it rests while closed.
        EXPECT_EQ(g.Obj("end1").LocalPosition().x, p == kh::Platform::Android ? 0 : 4500);
        EXPECT_TRUE(g.Sounds().empty());
    }
}

TEST(Daiarogu, NoClosesYesQuits) {
    test::Game g("screens", "room", kDt);
    g.Frame();
    g.Call([&] { g.Engine().PressBack(); });
    g.Frame();
    g.Sounds();
    g.Call([&] { g.Find<Daiarogu>().PushNo(); });
    g.Frame();
    EXPECT_EQ(g.Obj("end1").LocalPosition().x, 4500);
    EXPECT_EQ(g.Sounds(), Sounds{8});
    g.Call([&] { g.Find<Daiarogu>().PushYes(); });
    // The host only notes the request and the process goes on, which lets the test look at sounds
    // and prefs afterwards.
    EXPECT_TRUE(g.Engine().Host().QuitRequested());
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_TRUE(g.Engine().Prefs().All().empty()) << "nothing saved on the way out";
}

TEST(MoveEnd, CoverGoesAfterSixSecondsAndTitleKeepsFlags) {
    test::Game g("screens", "ending", kDt);
    g.Frame();
    // A Ref turns empty once its object is destroyed, so it can be tested after the cover has
    // gone, when a plain reference would be invalid.
    kh::Ref<kh::Object> cover(&g.Obj("Cover1"));
    // 5.9 s and then 0.2 s more bracket the sixth second, leaving a few frames of 0.02 s on either
    // side.
    g.Wait(5.9);
    EXPECT_TRUE(cover);
    g.Wait(0.2);
    EXPECT_FALSE(cover);
    FlagManager::Instance().flags[5] = true;
    g.Sounds();
    g.Call([&] { g.Find<MoveEnd>().OnTitle(); });
    EXPECT_TRUE(FadeManager::Instance().IsFading());
    EXPECT_TRUE(g.Sounds().empty());
    EXPECT_TRUE(FlagManager::Instance().flags[5]);
    // The title's component goes at once when it starts a scene change; this one is expected to
    // remain while the fade runs.
    EXPECT_NE(kh::Scenes::FindComponent<MoveEnd>(), nullptr) << "stays until the load";
}

// Counts what is asked of a banner.
struct CountingBanner final : kh::BannerView {
    // Calls of Hide so far. The other calls are accepted and ignored.
    int hides = 0;
    void LoadAd(const kh::AdRequest&) override {}
    void Show() override {}
    void Hide() override { ++hides; }
    void Destroy() override {}
};

// Puts a counting banner into each of the two static handles for the length of a test. The
// destructor sets both back to empty handles, since static members would otherwise carry the
// banners into the next test.
struct Banners {
    Banners() {
        // The handle is made from a copy of the shared pointer, so the test reads its counts from
        // the same object that the game hides.
        AdmobHeader::bannerView = kh::BannerHandle(top);
        AdmobFooter::bannerView = kh::BannerHandle(bottom);
    }
    ~Banners() {
        AdmobHeader::bannerView = kh::BannerHandle();
        AdmobFooter::bannerView = kh::BannerHandle();
    }
    // Members are initialised before the constructor's body runs, so both banners exist when the
    // handles are made, though they are declared below it.
    std::shared_ptr<CountingBanner> top = std::make_shared<CountingBanner>();
    std::shared_ptr<CountingBanner> bottom = std::make_shared<CountingBanner>();
};

TEST(Moves, LeavingTheRoomFadesHidesBannersAndStopsTheRoom) {
    test::Game g("screens", "room", kDt);
    Banners banners;  // the game keeps them: made once it runs
    g.Frame();
    FlagManager::Instance().flags[5] = true;
    g.Sounds();
    g.Call([&] { CallHandler(g.Find<Moves>(), "GameEnding1"); });
    EXPECT_TRUE(FadeManager::Instance().IsFading());
    EXPECT_EQ(g.Sounds(), Sounds{9});
    EXPECT_EQ(banners.top->hides, 1);
    EXPECT_EQ(banners.bottom->hides, 1);
    // The component is removed in the call's own frame, long before the fade is over.
    EXPECT_EQ(kh::Scenes::FindComponent<Moves>(), nullptr) << "no room handler answers during the fade";
    EXPECT_TRUE(FlagManager::Instance().flags[5]);
    EXPECT_TRUE(g.Engine().Prefs().All().empty()) << "nothing is saved";
}

// No Banners object is made here, so there is nothing to hide, and the fade and sound 9 must come
// all the same.
TEST(Moves, EndingWithoutBannersStillLeaves) {
    test::Game g("screens", "room", kDt);
    g.Frame();
    g.Call([&] { CallHandler(g.Find<Moves>(), "GameEnding1"); });
    EXPECT_TRUE(FadeManager::Instance().IsFading());
    EXPECT_EQ(g.Sounds(), Sounds{9});
}

TEST(MoveEnd, OnTitleHidesBothBanners) {
    test::Game g("screens", "ending", kDt);
    Banners banners;  // the game keeps them: made once it runs
    g.Frame();
    g.Call([&] { g.Find<MoveEnd>().OnTitle(); });
    EXPECT_EQ(banners.top->hides, 1);
    EXPECT_EQ(banners.bottom->hides, 1);
}

TEST(AudioManager, TheRecordOfPlayedSoundsKeepsTheLatestOnly) {
    // In the window nobody takes the record: a long session must not grow it.
    test::Game g("screens", "labels", kDt);
    g.Frame();
    // More than three times what is kept. The odd 7 stops the last play from falling on a multiple
    // of the limit, where a record that is merely cleared when full could look right.
    const std::size_t plays = 3 * AudioManager::kPlayedKept + 7;
    g.Call([&] {
        // The remainder keeps the effect numbers within 0 to 24 however large the limit is.
        for (std::size_t i = 0; i < plays; ++i) AudioManager::Instance().PlaySE(static_cast<int>(i % 25));
    });
    const Sounds played = g.Sounds();
    ASSERT_EQ(played.size(), AudioManager::kPlayedKept);
    EXPECT_EQ(played.back(), static_cast<int>((plays - 1) % 25));
    // Plays count from 0, so the last is plays - 1 and the oldest one kept is plays - kPlayedKept,
    // which is 2 x kPlayedKept + 7.
    EXPECT_EQ(played.front(), static_cast<int>((plays - AudioManager::kPlayedKept) % 25));
    EXPECT_TRUE(g.Sounds().empty());
}

// Labels: language x (Korean text given or empty, font size 0 or not).
struct LabelCase {
    const char* lang;
    // Text and size expected of the label whose fixture gives a Korean text and font sizes of its
    // own.
    const char* sizedText;
    int sizedFont;
    // The same for the label without them: its size stays 40 in each language, and in Korean its
    // text is empty and does not fall back to another language.
    const char* unsizedText;
    int unsizedFont;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, TextAndFontSize) {
    const LabelCase& c = GetParam();
    // The device's language, as the app has it before its first scene.
    test::Game g("screens", "labels", kDt, test::BeforeLoad([&](kh::Engine& e) { e.Host().SetLanguageCode(c.lang); }));
    g.Frame();
    const kh::Text* sized = g.Obj("Sized").GetComponent<kh::Text>();
    const kh::Text* unsized = g.Obj("Unsized").GetComponent<kh::Text>();
    EXPECT_EQ(sized->text, c.sizedText);
    EXPECT_EQ(sized->fontSize, c.sizedFont);
    EXPECT_EQ(unsized->text, c.unsizedText);
    EXPECT_EQ(unsized->fontSize, c.unsizedFont);
}

// The long codes show that only the language part decides, and "fr" that a language without texts
// gets the English ones. Test names are cut to two letters because gtest allows no dot or hyphen
// in them.
INSTANTIATE_TEST_SUITE_P(TextLocalizer, Labels,
                         ::testing::Values(LabelCase{"ja_JP.UTF-8", "セーブ", 24, "閉じる", 40},
                                           LabelCase{"ko", "저장", 28, "", 40},
                                           LabelCase{"en_GB", "Save", 40, "Close", 40},
                                           LabelCase{"fr", "Save", 40, "Close", 40}),
                         [](const auto& param) { return std::string(param.param.lang).substr(0, 2); });

TEST(TextLocalizer, ALabelSwitchedOnMidFrameIsDrawnInItsLanguageFromItsFirstFrame) {
    // The title's step shows the network notice when the network goes.
    test::Game g("screens", "title", kDt, test::BeforeLoad([](kh::Engine& e) { e.Host().SetLanguageCode("ja"); }));
    std::vector<std::string> drawn;
    // The hook notes the label's text at each draw. Looking after the frame would miss a wrong
    // text that was corrected in between.
    g.Engine().SetDrawHook([&] {
        const kh::Object& label = g.Obj("NoNetwork");
        if (label.ActiveInHierarchy()) drawn.push_back(label.GetComponent<kh::Text>()->text);
    });
    g.Frames(2);
    ASSERT_TRUE(drawn.empty());
    g.Engine().Host().SetNetworkOverride(false);
    g.Frames(2);
    // Two frames must give two equal entries. A label translated one frame late would have another
    // text in the first.
    EXPECT_EQ(drawn, (std::vector<std::string>(2, "ネットワークに接続していません")));
}

TEST(TextLocalizer, WithoutATextTheSceneIsRefused) {
    // Started without a scene, so that the test makes the load itself and can read the status it
    // returns.
    test::Game g("screens");
    std::string error;
    // The message is stored and compared in one step; a load that succeeded would leave it empty.
    EXPECT_NE(error = g->LoadScene("bad_label").Message(), "");
    EXPECT_NE(error.find("needs a Text"), std::string::npos) << error;
    EXPECT_EQ(g.Log().size(), 1u) << "the refusal is logged once";
}

}  // namespace
