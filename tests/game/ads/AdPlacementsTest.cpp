/*
 * Runs the ad placements and the ad service beneath them against a simulated network and compares
 * what that network records. A typical test loads a scene with the stores, then one with
 * placements, waits until the requests are answered, acts through a handler or a pause and return,
 * and checks the recorded operations in order. Taking the events empties the record, so tests
 * drain it just before the step they want to look at. Flag 150 links videos and interstitials:
 * some video handlers set it, and the next return then clears it and requests a new interstitial
 * instead of showing the loaded one.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "adsim/AdCommands.h"
#include "game/Settings.h"
#include "game/ads/AdMaioMovie.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdRequests.h"
#include "game/ads/AdmobBG.h"
#include "game/ads/AdmobEND.h"
#include "platform/VideoAds.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"
#include "platform/Runtime.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// "op kind" of each event, for comparing sequences at a glance.
std::vector<std::string> Ops(const std::vector<kh::AdEvent>& events) {
    // The position is added only when the event has one, so a banner reads "create banner top" and
    // an interstitial "load interstitial". Units, ids and extras are left out; tests that need
    // them read the events directly.
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.op + " " + e.kind + (e.position ? " " + *e.position : ""));
    return out;
}
using Strings = std::vector<std::string>;

// Keeps one game alive for the whole test. Tests that build a game per case are plain TESTs
// instead, so that this one does not stand beside theirs while components are looked up
// program-wide.
class Placements : public ::testing::Test {
protected:
    // Enters `scene` from a first scene that holds the stores, so the consent flag
    // is in place before any placement asks for it.
    void Enter(const std::string& scene, bool nonPersonalised = false) {
        h.Load("stores");
        h.Find<GdManager>().flags[1] = nonPersonalised;
        h.Load(scene);
        // One frame is enough for the placements to send their first requests, but not for the
        // answers. Tests that need a loaded ad wait about 0.6 seconds more.
        h.Frames(1);
    }
    // A trip to the background and back, with each half in a call of its own. The placements act
    // on the second half; the pause alone records no event.
    void Resume() {
        h.Call([&] { h.Engine().SetPaused(true); });
        h.Call([&] { h.Engine().SetPaused(false); });
    }
    template <class T>
    void Call(void (T::*handler)()) {
        // The component is looked up inside the call, so the handler runs on the one present at
        // that moment. T is deduced from the member pointer, as in Call(&AdmobEND::AdTitle).
        h.Call([&] { (h.Find<T>().*handler)(); });
    }
    // Takes the events rather than copying them: a second call returns only what was recorded
    // since the first. A bare Events() in a test is there to forget the earlier requests.
    std::vector<kh::AdEvent> Events() { return kh::SimulatedAds(h.Engine()).TakeEvents(); }
    // Requires both the top edge and visibility, so a banner that was created but has not been
    // filled yet does not count.
    bool TopBannerVisible() {
        auto s = kh::SimulatedAds(h.Engine()).Screen();
        return std::any_of(s.banners.begin(), s.banners.end(),
                           [](auto& b) { return b.position == kh::AdPosition::Top && b.visible; });
    }
    test::Game h{"consent_ads"};
};

// Both consent answers run in a fresh game, because the placements read the flag as they make
// their requests. The events are left untaken until after the ending scene, so one loop sees the
// requests of both scenes.
TEST(PlacementCases, EveryRequestCarriesTheNonPersonalisedExtraExactlyWhenAccepted) {
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "not accepted");
        test::Game fresh{"consent_ads"};
        fresh.Load("stores");
        fresh.Find<GdManager>().flags[1] = accepted;
        fresh.Load("ads");
        fresh.Frames(1);
        // a return with nothing loaded yet requests again
        fresh.Call([&] { fresh.Engine().SetPaused(false); });
        fresh.Load("ending");
        fresh.Frames(1);
        int loads = 0;
        for (auto& e : kh::SimulatedAds(fresh.Engine()).TakeEvents()) {
            if (e.op != "load") continue;
            ++loads;
            // The extras must be present even when they are empty, which is the case without
            // consent. The assertion also guards the dereference below.
            ASSERT_TRUE(e.extras.has_value());
            using Extras = std::vector<std::pair<std::string, std::string>>;
            // The whole list is compared, so an additional entry fails as surely as a missing one.
            const Extras expected = accepted ? Extras{{"npa", "1"}} : Extras{};
            EXPECT_EQ(*e.extras, expected) << e.kind << " " << e.id;
        }
        // two banners, the resume ad twice, two banners again and the ending ad
        EXPECT_EQ(loads, 7);
    }
}

TEST_F(Placements, BannersAreCreatedScreenWideAtTheirEdgeAndShowOnceFilled) {
    Enter("ads");
    auto events = Events();
    // Stops the test when events are missing, because events[2] is read below and a failed EXPECT
    // on the sequence would let the test run on past the end.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(Ops(events), (Strings{"create interstitial", "load interstitial", "create banner top", "load banner top",
                                    "create banner bottom", "load banner bottom"}));
    // Index 2 is the creation of the top banner and index 0 that of the interstitial, by the order
    // checked just above.
    EXPECT_EQ(events[2].unit, "unit-top");
    EXPECT_EQ(events[0].unit, settings::kResumeInterstitialUnit);
    // The load was requested one frame ago and is still unanswered; half a second later the banner
    // has been filled and shows without any further call.
    EXPECT_FALSE(TopBannerVisible());
    h.Wait(0.5);
    EXPECT_TRUE(TopBannerVisible());
}

TEST(PlacementCases, BannersNeverFillWithFillOff) {
    test::Game dry{"consent_ads"};
    // Has to come before the placements' scene is loaded, since they send their requests as it
    // starts.
    kh::SimulatedAds(dry.Engine()).SetFill(false);
    dry.Load("stores");
    dry.Load("ads");
    // Far longer than the half second in which a banner fills otherwise, so a late fill would be
    // noticed. The banners still exist, only unloaded.
    dry.Wait(3);
    auto banners = kh::SimulatedAds(dry.Engine()).Screen().banners;
    EXPECT_EQ(banners.size(), 2u);
    for (auto& b : banners) EXPECT_FALSE(b.loaded);
}

TEST_F(Placements, ReturnWithALoadedAdShowsItBehindTheCoverAndRequestsAnewWhenClosed) {
    Enter("ads");
    h.Wait(0.6);
    Events();
    h.Call([&] { h.Engine().SetPaused(true); });
    EXPECT_TRUE(Events().empty()) << "going to the background changes nothing";
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());

    h.Call([&] { h.Engine().SetPaused(false); });
    EXPECT_TRUE(h.Obj("Cover").ActiveSelf());
    // The cover comes up within the call, but the ad itself is shown a moment later: there is no
    // event yet, and the show has arrived after 0.1 seconds.
    EXPECT_TRUE(Events().empty());
    h.Wait(0.1);
    EXPECT_EQ(Ops(Events()), Strings{"show interstitial"});
    ASSERT_TRUE(kh::SimulatedAds(h.Engine()).Screen().cover);

    // The close is delivered in the next frame's input phase, not from inside the SDK;
    // then the game comes back from behind the ad, with nothing loaded to show.
    ASSERT_TRUE(kh::SimulatedAds(h.Engine()).CloseShown());
    EXPECT_TRUE(h.Obj("Cover").ActiveSelf());
    h.Frames(1);
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());
    EXPECT_FALSE(h.Flags()[150]);
    // Two rounds of requests are expected. The close replaces the used interstitial; then the
    // return from behind the ad finds that replacement still loading, shows the bottom banner
    // again and replaces the interstitial once more.
    EXPECT_EQ(Ops(Events()),
              (Strings{"closed interstitial", "destroy interstitial", "create interstitial", "load interstitial",
                       "show banner bottom", "destroy interstitial", "create interstitial", "load interstitial"}));
}

// The desktop window's cap: one full-screen ad, then none on the returns that follow
// within the cap, and one again on the first return once a request made after it filled.
TEST_F(Placements, AnInterstitialCapKeepsReturnsWithinItFromShowingAnother) {
    // The cap is in seconds. The five returns below end about 27 seconds after the show (1 + 5 *
    // 5.2), well inside it, and the wait of 60 that follows carries the clock past it.
    kh::SimulatedAds(h.Engine()).SetInterstitialCap(60);
    Enter("ads");
    h.Wait(0.6);
    // Counts the shows since the events were last taken, because Events() empties the record; two
    // calls in a row do not count the same show twice.
    auto shows = [&] {
        int n = 0;
        for (const auto& e : Events()) n += e.op == "show" && e.kind == "interstitial";
        return n;
    };
    // Waits a second whether or not an ad was up, so that a close has reached the game and its new
    // request has had time for an answer.
    auto closeIfShown = [&] {
        if (kh::SimulatedAds(h.Engine()).Screen().cover) kh::SimulatedAds(h.Engine()).CloseShown();
        h.Wait(1);
    };
    Resume();
    h.Wait(0.2);
    EXPECT_EQ(shows(), 1);
    closeIfShown();
    for (int i = 0; i < 5; ++i) {
        h.Wait(5);
        Resume();
        h.Wait(0.2);
        EXPECT_EQ(shows(), 0) << "return " << i << " within the cap";
        EXPECT_FALSE(h.Obj("Cover").ActiveSelf());
        EXPECT_FALSE(kh::SimulatedAds(h.Engine()).Screen().cover);
    }
    // The interstitial requested inside the cap cannot be shown even now. The first return past
    // the cap only asks for a new one, and the second return shows it.
    h.Wait(60);
    Resume();  // asks again, now past the cap
    h.Wait(1);
    // Drops what the asking return recorded, so the count below belongs to the last return alone.
    Events();
    Resume();
    h.Wait(0.2);
    EXPECT_EQ(shows(), 1);
}

// Two different causes lead to the same four events: in the first case the interstitial has not
// loaded yet, in the second it has, but flag 150 keeps it back.
TEST(PlacementCases, ReturnWithoutAnAdToShowRequestsAnew) {
    struct Case {
        const char* what;
        bool videoFirst;
    };
    for (Case c : {Case{"still loading", false}, Case{"after a video", true}}) {
        SCOPED_TRACE(c.what);
        test::Game fresh{"consent_ads"};
        fresh.Load("stores");
        fresh.Load("ads");
        // A single frame leaves the interstitial requested and unanswered, which is all the setup
        // the first case needs.
        fresh.Frames(1);
        if (c.videoFirst) {
            // The desktop: the video's close does not bring the game back by itself.
            fresh.Engine().Host().SetPlatform(kh::Platform::Desktop);
            kh::SimulatedAds(fresh.Engine()).SetVideoReady(true);
            fresh.Wait(0.6);  // the resume ad is loaded, and still not shown
            fresh.Call([&] { fresh.Find<AdMaioMovie>().MoviePlay(); });
            // MoviePlay has marked the coming return as one from a video. That return clears the
            // mark, as checked below, so it holds back an interstitial only once.
            EXPECT_TRUE(fresh.Flags()[150]);
            fresh.Call([&] { kh::SimulatedAds(fresh.Engine()).CloseShown(); });
        }
        kh::SimulatedAds(fresh.Engine()).TakeEvents();
        // Only the return is sent, with no pause before it; the placements react to it all the
        // same.
        fresh.Call([&] { fresh.Engine().SetPaused(false); });
        fresh.Wait(0.2);
        EXPECT_FALSE(fresh.Obj("Cover").ActiveSelf());
        EXPECT_FALSE(fresh.Flags()[150]);
        EXPECT_EQ(Ops(kh::SimulatedAds(fresh.Engine()).TakeEvents()),
                  (Strings{"show banner bottom", "destroy interstitial", "create interstitial", "load interstitial"}));
    }
}

// The handlers differ in two side effects, setting flag 150 and hiding the bottom banner, and
// neither may happen when no video is ready. Otherwise the flag would hold back the ad of a later
// return, or the banner would go for nothing.
TEST(PlacementCases, VideoHandlers) {
    struct Case {
        const char* what;
        void (*play)(test::Game&);
        bool ready;
        bool setsFlag;
        bool hidesBanner;
    };
    // The plus sign turns the captureless lambda into a plain function pointer, the type of the
    // play field.
    auto movie = +[](test::Game& x) { x.Find<AdMovie>().MoviePlay(); };
    auto ending = +[](test::Game& x) { x.Find<AdMovie>().MoviePlayEnding(); };
    auto maio = +[](test::Game& x) { x.Find<AdMaioMovie>().MoviePlay(); };
    const Case cases[] = {
        {"AdMovie.MoviePlay", movie, true, true, false},
        {"AdMovie.MoviePlayEnding", ending, true, false, true},
        {"AdMaioMovie.MoviePlay", maio, true, true, true},
        {"AdMovie.MoviePlay, none ready", movie, false, false, false},
        {"AdMaioMovie.MoviePlay, none ready", maio, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Game fresh{"consent_ads"};
        fresh.Load("stores");
        fresh.Load("ads");
        fresh.Frames(1);
        kh::SimulatedAds(fresh.Engine()).SetVideoReady(c.ready);
        // Forgets the requests made by the scene's start, so that only the handler's own
        // operations are compared.
        kh::SimulatedAds(fresh.Engine()).TakeEvents();
        fresh.Call([&] { c.play(fresh); });
        EXPECT_EQ(fresh.Flags()[150], c.setsFlag);
        // Order matters: the banner has to be hidden before the video is shown. With no video
        // ready the list stays empty, so the handler must not touch the network at all.
        Strings expected;
        if (c.hidesBanner) expected.push_back("hide banner bottom");
        if (c.ready) expected.push_back("show video");
        EXPECT_EQ(Ops(kh::SimulatedAds(fresh.Engine()).TakeEvents()), expected);
    }
}

TEST_F(Placements, EndingAdAppearsOverTheChangeToTheTitle) {
    Enter("ending");
    h.Wait(0.6);
    Events();
    // Taken before the call and moved on by one frame, since the handler runs in the frame that is
    // about to come.
    const double tap = h.Engine().Now() + test::kFrameTime;
    Call(&AdmobEND::AdTitle);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "hide banner bottom"}));
    // A 0.3-second fade-out, then the title; the ad falls due as the title arrives.
    EXPECT_NEAR(h.SecondsUntilScene("title"), 0.3, 2 * test::kFrameTime);
    while (h.Engine().Now() < tap + 0.3 + 1e-6 && !kh::SimulatedAds(h.Engine()).Screen().cover) h.Frames(1);
    // The loop above ends when the ad is up or 0.3 seconds have passed, with 1e-6 to absorb
    // rounding in the summed frame times. One more frame lets work that falls due right on that
    // boundary finish before the screen is read.
    h.Frames(1);
    auto screen = kh::SimulatedAds(h.Engine()).Screen();
    ASSERT_TRUE(screen.cover);
    EXPECT_EQ(screen.cover->first, "interstitial");
    EXPECT_EQ(h.Engine().CurrentScene(), "title");
    EXPECT_NEAR(h.Engine().Now() - tap, 0.3, 3 * test::kFrameTime);
    // The placement has to outlive its own scene to show the ad over the title, so it must also
    // remove itself afterwards.
    EXPECT_EQ(kh::Scenes::FindComponent<AdmobEND>(), nullptr) << "the carried placement leaves once its ad is up";
}

TEST_F(Placements, EndingWithoutALoadedAdFadesLongerAndShowsNone) {
    // Switched off before the scene is entered, so the ending's request is never filled and the
    // handler finds no loaded ad.
    kh::SimulatedAds(h.Engine()).SetFill(false);
    Enter("ending");
    h.Wait(0.6);
    Events();
    Call(&AdmobEND::AdTitle);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "hide banner bottom"}));
    EXPECT_NEAR(h.SecondsUntilScene("title"), 2.0, 2 * test::kFrameTime) << "a 2-second fade-out";
    // Looks again a second after the title has arrived, in case an ad were shown late, as it is
    // over the title when one is loaded.
    h.Wait(1);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(kh::SimulatedAds(h.Engine()).Screen().cover);
}

TEST_F(Placements, ShowAfterHideIsAddressedToTheDestroyedBanner) {
    Enter("ads");
    h.Wait(0.6);
    ASSERT_TRUE(TopBannerVisible());
    Events();
    // Hiding the header also destroys its banner, while the handle goes on referring to it. The
    // show and destroy calls that follow must therefore pass without recording anything.
    Call(&AdmobHeader::HeaderHide);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "destroy banner top"}));
    Call(&AdmobHeader::HeaderShow);
    Call(&AdmobHeader::HeaderDestroy);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(TopBannerVisible());

    // A handle that never held a banner does nothing either.
    AdmobFooter::bannerView = kh::BannerHandle();
    Call(&AdmobFooter::FooterShow);
    Call(&AdmobFooter::FooterHide);
    Call(&AdmobFooter::FooterDestroy);
    EXPECT_TRUE(Events().empty());
}

// A placement that writes down every pause and resume notice it hears.
class PauseLog : public kh::Component {
public:
    // One word per notice, in the order of arrival; the test clears it between the show and the
    // close.
    std::vector<std::string> heard;
    // Must run on an engine's registry before the type is looked up there by name, because the
    // test dereferences the result of that lookup.
    static void Bind(kh::Registry& r) { r.Type<PauseLog>("PauseLog"); }

protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "return"); }
};

// A phone treats a full-screen ad as leaving the game: the ad itself causes the pause and its
// close the return. On the desktop the game keeps running behind the ad, so only the player's own
// trips are heard.
TEST(AdNetwork, OnThePhoneAFullScreenAdSendsTheGameAwayUntilItCloses) {
    struct Case {
        const char* what;
        kh::Platform platform;
        bool video;
        Strings whileUp;  // heard from the show on, with the player away and back
        Strings atClose;
    };
    const Case cases[] = {
        {"video, phone", kh::Platform::Android, true, {"pause"}, {"return"}},
        {"interstitial, phone", kh::Platform::Android, false, {"pause"}, {"return"}},
        {"video, desktop", kh::Platform::Desktop, true, {"pause", "return"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Game h{"consent_ads"};
        PauseLog::Bind(h.Engine().Types());
        h.Engine().Host().SetPlatform(c.platform);
        kh::SimulatedAds(h.Engine()).SetVideoReady(true);
        h.Load("stores");
        auto& log = h.Engine().GetWorld().AddComponent(h.Obj("FlagStore"), *h.Engine().Types().Find("PauseLog"));
        // The downcast holds because the component was just created from the type registered as
        // PauseLog. The reference follows the live list, so clearing it clears the component's own
        // record.
        auto& heard = static_cast<PauseLog&>(log).heard;
        h.Frames(1);
        std::shared_ptr<kh::InterstitialAd> ad = kh::Ads::CreateInterstitial("unit");
        ad->LoadAd({});
        h.Wait(0.6);
        h.Call([&] { c.video ? kh::VideoAds::Show() : ad->Show(); });
        h.Frames(1);
        // The player's own trips away while the ad is up are the ad's.
        h.Call([&] { h.Engine().SetPaused(true); });
        h.Call([&] { h.Engine().SetPaused(false); });
        // On the phone the single "pause" comes from the ad, and the trip adds nothing to it. On
        // the desktop both words come from the trip.
        EXPECT_EQ(heard, c.whileUp);
        heard.clear();
        h.Call([&] { kh::SimulatedAds(h.Engine()).CloseShown(); });
        EXPECT_EQ(heard, c.atClose);
    }
}

// No platform is set, as the game under test starts out as a phone. The close alone brings the
// return, so no SetPaused(false) is sent here, unlike in the desktop case above.
TEST(AdNetwork, AVideoClosedOnThePhoneBringsTheBannerAndANewRequestBack) {
    test::Game h{"consent_ads"};
    kh::SimulatedAds(h.Engine()).SetVideoReady(true);
    h.Load("stores");
    h.Load("ads");
    h.Wait(0.6);
    h.Call([&] { h.Find<AdMaioMovie>().MoviePlay(); });
    ASSERT_TRUE(h.Flags()[150]);
    h.Frames(1);
    kh::SimulatedAds(h.Engine()).TakeEvents();
    h.Call([&] { kh::SimulatedAds(h.Engine()).CloseShown(); });
    EXPECT_FALSE(h.Flags()[150]);
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());
    // The interstitial had loaded during the 0.6 seconds, yet no show appears: flag 150 was still
    // set when the return arrived, and it was cleared by it.
    EXPECT_EQ(Ops(kh::SimulatedAds(h.Engine()).TakeEvents()), (Strings{"closed video", "show banner bottom", "destroy interstitial",
                                                  "create interstitial", "load interstitial"}));
}

TEST(AdNetwork, AShownInterstitialDestroyedByANewRequestClosesFirst) {
    // The desktop, where the player's return reaches the game while the ad is up.
    test::Game h{"consent_ads"};
    h.Engine().Host().SetPlatform(kh::Platform::Desktop);
    h.Load("stores");
    h.Load("ads");
    h.Wait(0.6);
    h.Call([&] { h.Engine().SetPaused(false); });
    h.Wait(0.2);
    ASSERT_TRUE(kh::SimulatedAds(h.Engine()).Screen().cover);
    ASSERT_TRUE(h.Obj("Cover").ActiveSelf());
    kh::SimulatedAds(h.Engine()).TakeEvents();
    // Back again while it is up: nothing is loaded, so the request destroys the shown ad.
    h.Call([&] { h.Engine().SetPaused(false); });
    // The close is delivered with the next frame, and only then does the placement take its cover
    // down.
    h.Frames(1);
    EXPECT_FALSE(kh::SimulatedAds(h.Engine()).Screen().cover);
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf()) << "the cover went with its ad";
    auto ops = Ops(kh::SimulatedAds(h.Engine()).TakeEvents());
    // Only the first three operations matter here: the shown ad must report its close before it is
    // destroyed, or the cover would stay up with nothing left to remove it.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ((Strings{ops[0], ops[1], ops[2]}),
              (Strings{"show banner bottom", "closed interstitial", "destroy interstitial"}));
}

TEST(AdNetwork, ABannerStaysOnScreenUntilDestroyedWhenItsHandleIsReplaced) {
    test::Game h{"consent_ads"};
    h.Load("stores");
    h.Frames(1);
    auto& ads = kh::SimulatedAds(h.Engine());
    kh::BannerHandle handle = AdRequests::RequestBanner("unit", kh::AdPosition::Top, false);
    h.Wait(0.6);
    // The id tells the two banners apart later, since they share unit and position. at() throws if
    // the banner is missing instead of reading past the end.
    const int first = ads.Screen().banners.at(0).id;
    ads.TakeEvents();
    // The game asks for another banner in the same place and lets go of the first,
    // as a phone's SDK keeps its view: the first stays loaded and drawn.
    handle = AdRequests::RequestBanner("unit", kh::AdPosition::Top, false);
    h.Wait(0.6);
    auto banners = ads.Screen().banners;
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].id, first);
    EXPECT_TRUE(banners[0].visible && banners[1].visible);
    // Neither a hide nor a destroy is recorded: assigning a new handle sends nothing to the
    // network about the old banner.
    EXPECT_EQ(Ops(ads.TakeEvents()), (Strings{"create banner top", "load banner top", "loaded banner top"}));

    // Hidden and let go, or destroyed, it is gone.
    handle.Hide();
    handle = {};
    h.Frames(1);
    // The handle referred to the second banner, so that is the one that leaves. The first has no
    // handle any more and stays on screen.
    ASSERT_EQ(ads.Screen().banners.size(), 1u);
    EXPECT_EQ(ads.Screen().banners[0].id, first);
}

TEST(AdNetwork, OfflineEveryRequestFailsAndNothingShows) {
    test::Game h{"consent_ads"};
    // Set before the loads, because a request is judged by the network at the time it is made.
    h.Engine().Host().SetNetworkOverride(false);
    h.Load("stores");
    h.Load("ads");
    h.Wait(1);
    Strings answers;
    for (auto& e : kh::SimulatedAds(h.Engine()).TakeEvents())
        if (e.op == "loaded" || e.op == "failed") answers.push_back(e.op + " " + e.kind);
    EXPECT_EQ(answers, (Strings{"failed interstitial", "failed banner", "failed banner"}));
    for (auto& b : kh::SimulatedAds(h.Engine()).Screen().banners) EXPECT_FALSE(b.visible);
    h.Call([&] { h.Engine().SetPaused(false); });
    h.Wait(0.2);
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());
    EXPECT_FALSE(kh::SimulatedAds(h.Engine()).Screen().cover);

    // A request made offline fails even if the network is back before it is due;
    // the next one made online loads.
    h.Call([&] { h.Engine().SetPaused(false); });
    h.Engine().Host().SetNetworkOverride(true);
    h.Wait(1);
    h.Call([&] { h.Engine().SetPaused(false); });
    h.Wait(1);
    answers.clear();
    for (auto& e : kh::SimulatedAds(h.Engine()).TakeEvents())
        if (e.op == "loaded" || e.op == "failed") answers.push_back(e.op + " " + e.kind);
    // Three returns were made but only two answers come. The first return's request was just 0.2
    // seconds old when the next return destroyed it, before its failure was due.
    EXPECT_EQ(answers, (Strings{"failed interstitial", "loaded interstitial"}));
}

// The checks bracket a wait of about three seconds: not ready at 2.5, ready at 3.1. Going offline
// takes the readiness away at once, without a frame in between.
TEST(AdNetwork, AVideoIsReadyAFewSecondsAfterASceneStartsWhileOnline) {
    test::Game h{"consent_ads"};
    h.Load("stores");
    h.Wait(2.5);
    EXPECT_FALSE(kh::VideoAds::IsReady());
    h.Wait(0.6);
    EXPECT_TRUE(kh::VideoAds::IsReady());
    h.Engine().Host().SetNetworkOverride(false);
    EXPECT_FALSE(kh::VideoAds::IsReady()) << "never offline";
    h.Engine().Host().SetNetworkOverride(true);
    // A new scene starts the wait again; the tests' word stands over the service.
    h.Load("ads");
    EXPECT_FALSE(kh::VideoAds::IsReady());
    kh::SimulatedAds(h.Engine()).SetVideoReady(true);
    EXPECT_TRUE(kh::VideoAds::IsReady());
    // The tests' word holds in both directions: five seconds are more than the service's own wait,
    // and still no video becomes ready.
    kh::SimulatedAds(h.Engine()).SetVideoReady(false);
    h.Wait(5);
    EXPECT_FALSE(kh::VideoAds::IsReady());
}

TEST(AdNetwork, AVideoShownIsFollowedByAnotherAFewSecondsAfterItCloses) {
    test::Game h{"consent_ads"};
    h.Load("stores");
    h.Wait(3.1);
    h.Call([] { kh::VideoAds::Show(); });
    ASSERT_TRUE(kh::SimulatedAds(h.Engine()).Screen().cover);
    EXPECT_FALSE(kh::VideoAds::IsReady()) << "one at a time";
    h.Call([&] { kh::SimulatedAds(h.Engine()).CloseShown(); });
    // The same wait runs again after the close, so the checks at 2.5 and 3.1 seconds repeat those
    // made after a scene start.
    h.Wait(2.5);
    EXPECT_FALSE(kh::VideoAds::IsReady());
    h.Wait(0.6);
    EXPECT_TRUE(kh::VideoAds::IsReady());
}

TEST(AdNetwork, StoresShorterThanThePlacementsAskReadFalseAndRefuseWrites) {
    // The scene gives one progress flag and no consent flag at all.
    test::Game h{"consent_ads"};
    kh::SimulatedAds(h.Engine()).SetVideoReady(true);
    h.Load("short_stores");
    h.Wait(0.6);
    h.Call([&] { h.Engine().SetPaused(false); });  // asks flags[150]: reads false, so the ad shows
    h.Wait(0.2);
    EXPECT_TRUE(kh::SimulatedAds(h.Engine()).Screen().cover);
    h.Call([&] { kh::SimulatedAds(h.Engine()).CloseShown(); });
    // The handler tries to set flag 150 while the store has only entry 0. The video is still
    // shown; only the write is dropped.
    h.Call([&] { h.Find<AdMaioMovie>().MoviePlay(); });
    h.Call([&] { kh::SimulatedAds(h.Engine()).CloseShown(); });
    // The store keeps its single entry: a refused write must not lengthen it, nor change the flag
    // that exists.
    EXPECT_EQ(h.Flags(), std::vector<bool>{true});
    for (auto& e : kh::SimulatedAds(h.Engine()).TakeEvents()) {
        if (e.op == "load") {
            EXPECT_TRUE(e.extras->empty()) << "a missing consent flag reads false";
        }
    }
    // Every write to flags[150] was refused; it is said once.
    EXPECT_EQ(h.Engine().Log().TakeNew(),
              std::vector<std::string>{"FlagManager: no entry 150 among its 1 flags; the write is refused"});
}

TEST(AdNetwork, EventsPostedFromAnotherThreadRunOnTheEngineThread) {
    test::Game h{"consent_ads"};
    h.Load("stores");
    std::thread::id ranOn;
    std::thread sdk([&] { kh::SimulatedAds(h.Engine()).Post([&] { ranOn = std::this_thread::get_id(); }); });
    sdk.join();
    // A default-constructed id stands for no thread, so the posted call has not run although the
    // posting thread has ended. The join also makes it legal to read ranOn here without a lock.
    EXPECT_EQ(ranOn, std::thread::id());
    h.Frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AdNetwork, EndingPlacementMustStandAloneSinceItIsCarriedIntoTheTitle) {
    test::Game h{"consent_ads"};
    std::string error;
    // A successful load would give an empty message. Assigning inside the macro keeps the text for
    // the next check, which wants the offending component named.
    EXPECT_NE(error = h.Engine().LoadScene("ending_nested").Message(), "");
    EXPECT_NE(error.find("AdmobEND"), std::string::npos) << error;
    EXPECT_EQ(h.Log().size(), 1u) << "the refusal is logged";
}

}  // namespace
