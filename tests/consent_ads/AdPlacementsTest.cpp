/*
 * Plays the ad placements of small fixture scenes on a simulated ad network and compares the
 * events it records. A test loads "stores" first, for the flag holders, then the scene under test,
 * and lets simulated time pass until ads have filled. Taking the events empties the record, so
 * tests take them once to drop the setup and again to see what one action caused. Handlers run
 * through Harness::Input, which also runs the frame that delivers them.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "game/Settings.h"
#include "game/ads/AdMaioMovie.h"
#include "game/ads/AdMovie.h"
#include "game/ads/AdmobBG.h"
#include "game/ads/AdmobEND.h"
#include "tests/consent_ads/Harness.h"

namespace {

// "op kind" of each event, for comparing sequences at a glance.
std::vector<std::string> Ops(const std::vector<kh::AdEvent>& events) {
    // The position is added only when an event has one: "load banner top", but "load
    // interstitial".
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.op + " " + e.kind + (e.position ? " " + *e.position : ""));
    return out;
}
using Strings = std::vector<std::string>;

// Holds one Harness for the whole test. Tests that need a fresh engine for each case use plain
// TEST instead, since a second Harness must not be alive beside this one.
class Placements : public ::testing::Test {
protected:
    // Enters `scene` from a first scene that holds the stores, so the consent flag
    // is in place before any placement asks for it.
    void Enter(const std::string& scene, bool nonPersonalised = false) {
        h.Load("stores");
        h.GdFlags()[1] = nonPersonalised;
        h.Load(scene);
        h.Frames(1);
    }
    void Resume() {
        h.Input([&] { h.engine().SetPaused(true); });
        h.Input([&] { h.engine().SetPaused(false); });
    }
    template <class T>
    void Call(void (T::*handler)()) {
        // The component is looked up inside the frame, when the handler runs, so it is the one
        // alive at that moment.
        h.Input([&] { (h.Find<T>().*handler)(); });
    }
    // Also serves to discard: a bare call drops what has been recorded so far.
    std::vector<kh::AdEvent> Events() { return h.ads().TakeEvents(); }
    // False both when there is no top banner and when there is one that is not showing.
    bool TopBannerVisible() {
        auto s = h.ads().Screen();
        return std::any_of(s.banners.begin(), s.banners.end(),
                           [](auto& b) { return b.position == kh::AdPosition::Top && b.visible; });
    }
    Harness h;
};

TEST(PlacementCases, EveryRequestCarriesTheNonPersonalisedExtraExactlyWhenAccepted) {
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "not accepted");
        // Declared inside the loop so that the engine of one round is gone before the next is
        // built.
        Harness fresh;
        fresh.Load("stores");
        fresh.GdFlags()[1] = accepted;
        fresh.Load("ads");
        fresh.Frames(1);
        // a return with nothing loaded yet requests again
        fresh.Input([&] { fresh.engine().SetPaused(false); });
        fresh.Load("ending");
        fresh.Frames(1);
        int loads = 0;
        for (auto& e : fresh.ads().TakeEvents()) {
            if (e.op != "load") continue;
            ++loads;
            // A request must carry extras even when consent was not accepted; they are then
            // present but empty. The check also guards the dereference below.
            ASSERT_TRUE(e.extras.has_value());
            using Extras = std::vector<std::pair<std::string, std::string>>;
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
    // Stops the test before the indexing below if too few events came. Index 0 is the creation of
    // the interstitial and index 2 that of the top banner.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(Ops(events), (Strings{"create interstitial", "load interstitial", "create banner top", "load banner top",
                                    "create banner bottom", "load banner bottom"}));
    EXPECT_EQ(events[2].unit, "unit-top");
    EXPECT_EQ(events[0].unit, settings::kResumeInterstitialUnit);
    EXPECT_FALSE(TopBannerVisible());
    h.Wait(0.5);
    EXPECT_TRUE(TopBannerVisible());

}

TEST(PlacementCases, BannersNeverFillWithFillOff) {
    Harness dry;
    // Must come before the scenes load, because the placements request their ads as soon as "ads"
    // is entered.
    dry.ads().SetFill(false);
    dry.Load("stores");
    dry.Load("ads");
    // Far longer than the half second after which a banner shows when fill is on. Both banners
    // still exist; they just stay unloaded.
    dry.Wait(3);
    auto banners = dry.ads().Screen().banners;
    EXPECT_EQ(banners.size(), 2u);
    for (auto& b : banners) EXPECT_FALSE(b.loaded);
}

TEST_F(Placements, ReturnWithALoadedAdShowsItBehindTheCoverAndRequestsAnewWhenClosed) {
    Enter("ads");
    // Long enough for the resume ad to load; the events up to then are dropped so that only the
    // pause and the return are compared.
    h.Wait(0.6);
    Events();
    h.Input([&] { h.engine().SetPaused(true); });
    EXPECT_TRUE(Events().empty()) << "going to the background changes nothing";
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());

    h.Input([&] { h.engine().SetPaused(false); });
    EXPECT_TRUE(h.Obj("Cover").ActiveSelf());
    // The cover goes up in the frame of the return, but the ad is shown a little later, within the
    // next 0.1 seconds.
    EXPECT_TRUE(Events().empty());
    h.Wait(0.1);
    EXPECT_EQ(Ops(Events()), Strings{"show interstitial"});
    // This cover is the network's own full-screen ad, not the scene object named "Cover".
    ASSERT_TRUE(h.ads().Screen().cover);

    // The close is delivered in the next frame's input phase, not from inside the SDK.
    ASSERT_TRUE(h.ads().CloseShown());
    EXPECT_TRUE(h.Obj("Cover").ActiveSelf());
    h.Frames(1);
    EXPECT_FALSE(h.Obj("Cover").ActiveSelf());
    EXPECT_FALSE(h.Flags()[150]);
    EXPECT_EQ(Ops(Events()), (Strings{"closed interstitial", "destroy interstitial", "create interstitial", "load interstitial"}));
}

TEST(PlacementCases, ReturnWithoutAnAdToShowRequestsAnew) {
    struct Case {
        const char* what;
        bool videoFirst;
    };
    for (Case c : {Case{"still loading", false}, Case{"after a video", true}}) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        fresh.Load("stores");
        fresh.Load("ads");
        fresh.Frames(1);
        if (c.videoFirst) {
            fresh.Wait(0.6);  // the resume ad is loaded, and still not shown
            fresh.Input([&] { fresh.Find<AdMaioMovie>().MoviePlay(); });
            EXPECT_TRUE(fresh.Flags()[150]);
            // The video is closed before the return, so no full-screen ad is up when the app
            // resumes.
            fresh.Input([&] { fresh.ads().CloseShown(); });
        }
        fresh.ads().TakeEvents();
        fresh.Input([&] { fresh.engine().SetPaused(false); });
        // Twice the wait within which a loaded ad appears in the test above, so an ad shown by
        // mistake would be recorded.
        fresh.Wait(0.2);
        EXPECT_FALSE(fresh.Obj("Cover").ActiveSelf());
        EXPECT_FALSE(fresh.Flags()[150]);
        // Both cases end alike: the old interstitial is destroyed, loaded or not, before a new one
        // is requested, and nothing is shown.
        EXPECT_EQ(Ops(fresh.ads().TakeEvents()),
                  (Strings{"show banner bottom", "destroy interstitial", "create interstitial", "load interstitial"}));
    }
}

TEST(PlacementCases, VideoHandlers) {
    struct Case {
        const char* what;
        void (*play)(Harness&);
        bool ready;
        bool setsFlag;
        bool hidesBanner;
    };
    // The plus turns each lambda into a plain function pointer, the type that `play` holds.
    auto movie = +[](Harness& x) { x.Find<AdMovie>().MoviePlay(); };
    auto ending = +[](Harness& x) { x.Find<AdMovie>().MoviePlayEnding(); };
    auto maio = +[](Harness& x) { x.Find<AdMaioMovie>().MoviePlay(); };
    const Case cases[] = {
        {"AdMovie.MoviePlay", movie, true, true, false},
        {"AdMovie.MoviePlayEnding", ending, true, false, true},
        {"AdMaioMovie.MoviePlay", maio, true, true, true},
        {"AdMovie.MoviePlay, none ready", movie, false, false, false},
        {"AdMaioMovie.MoviePlay, none ready", maio, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, since flag 150 left set by one video would spoil the check
        // of the next.
        Harness fresh;
        fresh.Load("stores");
        fresh.Load("ads");
        fresh.Frames(1);
        fresh.ads().SetVideoReady(c.ready);
        fresh.ads().TakeEvents();
        fresh.Input([&] { c.play(fresh); });
        EXPECT_EQ(fresh.Flags()[150], c.setsFlag);
        Strings expected;
        // The order matters: where the bottom banner is hidden, that comes before the video. With
        // no video ready, neither event nor flag is expected.
        if (c.hidesBanner) expected.push_back("hide banner bottom");
        if (c.ready) expected.push_back("show video");
        EXPECT_EQ(Ops(fresh.ads().TakeEvents()), expected);
    }
}

TEST_F(Placements, EndingAdAppearsOverTheChangeToTheTitle) {
    Enter("ending");
    h.Wait(0.6);
    Events();
    // The handler runs in the next frame, one step ahead of the present time, so the delay is
    // measured from there.
    const double tap = h.engine().Now() + Harness::kDt;
    Call(&AdmobEND::AdTitle);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "hide banner bottom"}));
    // A 0.3-second fade-out, then the title; the ad falls due as the title arrives.
    EXPECT_NEAR(h.SecondsUntilScene("title"), 0.3, 2 * Harness::kDt);
    while (h.engine().Now() < tap + 0.3 + 1e-6 && !h.ads().Screen().cover) h.Frames(1);
    // The wait ends at the ad or at 0.3 seconds, whichever is first; this frame gives an ad due
    // right then the chance to appear.
    h.Frames(1);
    auto screen = h.ads().Screen();
    ASSERT_TRUE(screen.cover);
    EXPECT_EQ(screen.cover->first, "interstitial");
    EXPECT_EQ(h.engine().CurrentScene(), "title");
    EXPECT_NEAR(h.engine().Now() - tap, 0.3, 3 * Harness::kDt);
    EXPECT_EQ(kh::Scenes::FindComponent<AdmobEND>(), nullptr) << "the carried placement leaves once its ad is up";
}

TEST_F(Placements, EndingWithoutALoadedAdFadesLongerAndShowsNone) {
    // Set before entering, so that the ending's own request stays unfilled.
    h.ads().SetFill(false);
    Enter("ending");
    h.Wait(0.6);
    Events();
    Call(&AdmobEND::AdTitle);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "hide banner bottom"}));
    EXPECT_NEAR(h.SecondsUntilScene("title"), 2.0, 2 * Harness::kDt) << "a 2-second fade-out";
    // Goes on past the arrival of the title, to catch an ad that would appear late.
    h.Wait(1);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(h.ads().Screen().cover);
}

TEST_F(Placements, ShowAfterHideIsAddressedToTheDestroyedBanner) {
    Enter("ads");
    h.Wait(0.6);
    // Without a visible banner at the start, the check that none is visible at the end would prove
    // nothing.
    ASSERT_TRUE(TopBannerVisible());
    Events();
    Call(&AdmobHeader::HeaderHide);
    EXPECT_EQ(Ops(Events()), (Strings{"hide banner top", "destroy banner top"}));
    // Hiding has already destroyed the banner, so showing and destroying through the leftover
    // handle must record nothing and bring nothing back.
    Call(&AdmobHeader::HeaderShow);
    Call(&AdmobHeader::HeaderDestroy);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(TopBannerVisible());

    // A handle that never held a banner does nothing either.
    AdmobFooter::bannerView = {};
    Call(&AdmobFooter::FooterShow);
    Call(&AdmobFooter::FooterHide);
    Call(&AdmobFooter::FooterDestroy);
    EXPECT_TRUE(Events().empty());
}

TEST(AdNetwork, EventsPostedFromAnotherThreadRunOnTheEngineThread) {
    Harness h;
    h.Load("stores");
    std::thread::id ranOn;
    std::thread sdk([&] { h.ads().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first means the posting thread has ended before `ranOn` is read. The id is still the
    // default one, so the callback was queued, not run; the next frame runs it.
    sdk.join();
    EXPECT_EQ(ranOn, std::thread::id());
    h.Frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AdNetwork, EndingPlacementMustStandAloneSinceItIsCarriedIntoTheTitle) {
    Harness h;
    std::string error;
    // The load itself must fail, and the error must name the component at fault.
    EXPECT_FALSE(h.engine().LoadScene("ending_nested", &error));
    EXPECT_NE(error.find("AdmobEND"), std::string::npos) << error;
}

}  // namespace
