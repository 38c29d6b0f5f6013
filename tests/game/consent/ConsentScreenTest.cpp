/*
 * Drives the consent screen as a player would, from the country list through its dialogs to the
 * title, and checks what is shown and what reaches the preference store. Picking a country updates
 * the caption, name and flag; the select button then compares the caption's text with a fixed list
 * of names. A listed country opens a dialog and stores nothing until it is answered, while any
 * other stores the answers at once and fades to the title. Because the decision rests on text, the
 * country data is checked for exact spelling as well.
 */
#include <filesystem>
#include <set>
#include <string>

#include "game/consent/Example.h"
#include "game/Settings.h"
#include "game/consent/gdprSystem.h"
#include "game/scenes/FadeManager.h"
#include "desktop/SqlitePrefStore.h"
#include "platform/Countries.h"
#include "platform/Ui.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"
#include "platform/Runtime.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// Copies the whole store, so comparing it with an expected map also fails on a key that should not
// be there.
std::map<std::string, long long> Stored(test::Game& h) {
    std::map<std::string, long long> out;
    for (auto& [k, v] : h.Engine().Prefs().All()) out[k] = v;
    return out;
}

// The consent screen after its first frame: the list is filled, nothing picked yet.
class ConsentScreen : public ::testing::Test {
protected:
    void SetUp() override {
        h.Load("gdpr");
        h.Frames(1);
    }
    // Looked up afresh on each use, so no reference is kept from one scene into another.
    gdprSystem& screen() { return h.Find<gdprSystem>(); }
    kh::Dropdown& list() { return *h.Obj("CountryList").GetComponent<kh::Dropdown>(); }
    // Goes through the dropdown's own setter inside a call, so the screen hears of the change and
    // updates the name and flag.
    void Pick(int option) {
        h.Call([&] { list().SetValue(option); });
    }
    void Press(void (gdprSystem::*handler)()) {
        h.Call([&] { (screen().*handler)(); });
    }
    test::Game h{"consent_ads"};
};

TEST(CountryList, HoldsEveryCodeOnceWithASpacedNameAndAFlagFile) {
    ASSERT_EQ(kh::Countries::Count(), 249);
    std::set<std::string> codes;
    for (int i = 0; i < kh::Countries::Count(); ++i) {
        std::string code(kh::Countries::Code(i));
        codes.insert(code);
        std::string name(kh::Countries::Name(code));
        // Exactly one leading space is part of the name. The screen compares whole texts, so a
        // missing or doubled space would turn a listed country into an unlisted one.
        EXPECT_TRUE(name.size() > 1 && name[0] == ' ' && name[1] != ' ') << code << ": \"" << name << "\"";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KEYHOLE_CONTENT_DIR) / "pictures" /
                                                     kh::Countries::Flag(i).path))
            << code;
        // The flag can be asked for by code or by index, and both ways must lead to the same
        // picture.
        EXPECT_EQ(kh::Countries::Flag(code), kh::Countries::Flag(i));
    }
    // A set drops duplicates, so 249 entries from 249 codes means that none occurs twice.
    EXPECT_EQ(codes.size(), 249u);
    EXPECT_EQ(kh::Countries::Code(0), "AD");
    EXPECT_EQ(kh::Countries::Code(113), "JP");
    EXPECT_EQ(kh::Countries::Code(248), "ZW");
    EXPECT_THROW(kh::Countries::Code(249), std::out_of_range);
    EXPECT_THROW(kh::Countries::Name("XX"), std::out_of_range);
}

// The screen compares texts: the country list must spell each listed name exactly so.
TEST(CountryList, SpellsEveryConsentNameAsTheScreenTestsIt) {
    for (const auto& listed : gdprSystem::kConsentList)
        EXPECT_EQ(kh::Countries::Name(listed.code), listed.name) << listed.code;
}

TEST_F(ConsentScreen, StartsOnTheFirstCountry) {
    EXPECT_EQ(list().Options().size(), 249u);
    EXPECT_EQ(h.Obj("CountryList/Label").GetComponent<kh::Text>()->text, " Andorra");
    EXPECT_EQ(h.Obj("CountryName").GetComponent<kh::Text>()->text, " Andorra, AD");
    EXPECT_EQ(h.Obj("Flag").GetComponent<kh::Image>()->sprite.path, "flags/ad.png");
}

// The splash goes to the consent screen through the fader, which loads it in the
// middle of a frame: that frame draws it already filled in.
TEST(ConsentScreenFirstFrame, IsDrawnWithItsCaptionAndFlag) {
    // With no fade the load follows the request directly, while 3 seconds put it in the middle of
    // a running fade; the first drawn frame must be complete either way.
    for (const float interval : {0.0f, 3.0f}) {
        SCOPED_TRACE(interval);
        test::Game h{"consent_ads"};
        h.Load("stores");
        h.Frames(1);
        struct Drawn {
            std::string caption, name, flag;
        };
        std::vector<Drawn> drawn;
        h.Engine().SetDrawHook([&] {
            // Frames of the earlier scene are skipped, so the first entry is the first frame in
            // which the consent screen is drawn.
            if (h.Engine().CurrentScene() != "gdpr") return;
            drawn.push_back({h.Obj("CountryList/Label").GetComponent<kh::Text>()->text,
                             h.Obj("CountryName").GetComponent<kh::Text>()->text,
                             h.Obj("Flag").GetComponent<kh::Image>()->sprite.path});
        });
        h.Call([&] { FadeManager::Instance().LoadLevel("gdpr", interval); });
        h.Wait(interval + 0.5f);
        // Must stop the test when nothing was drawn, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().caption, " Andorra");
        EXPECT_EQ(drawn.front().name, " Andorra, AD");
        EXPECT_EQ(drawn.front().flag, kh::Countries::Flag("AD").path);
    }
}

TEST_F(ConsentScreen, Option113ShowsJapan) {
    Pick(113);
    EXPECT_EQ(h.Obj("Flag").GetComponent<kh::Image>()->sprite, kh::Countries::Flag("JP"));
    EXPECT_EQ(h.Obj("CountryName").GetComponent<kh::Text>()->text, std::string(kh::Countries::Name("JP")) + ", JP");
    EXPECT_EQ(h.Obj("CountryList/Label").GetComponent<kh::Text>()->text, " Japan");
}

// Every branch of the country test: a listed name opens the dialog and stores
// nothing; anything else, however close, completes the screen on disk. One engine
// per case, and no other alive: the app-wide singletons are found program-wide.
TEST(ConsentSelect, TestsTheCaptionTextExactly) {
    struct Case {
        const char* what;
        int option;           // picked in the list, or -1 to write the caption directly
        const char* caption;  // used when option is -1
        bool listed;
    };
    const Case cases[] = {
        {"first option, untouched", 0, nullptr, false},
        {"United Kingdom", kh::Countries::IndexOf("GB"), nullptr, true},
        {"Dominican Republic", kh::Countries::IndexOf("DO"), nullptr, true},
        {"Luxembourg, the last tested", kh::Countries::IndexOf("LU"), nullptr, true},
        {"Switzerland", kh::Countries::IndexOf("CH"), nullptr, false},
        {"no leading space", -1, "Iceland", false},
        {"two leading spaces", -1, "  Iceland", false},
        {"other letter case", -1, " iceland", false},
        {"the label with its code", -1, " Iceland, IS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Game fresh{"consent_ads"};
        fresh.Load("gdpr");
        fresh.Frames(1);
        auto& dd = *fresh.Obj("CountryList").GetComponent<kh::Dropdown>();
        // Option 0 is already selected after the start, so it is left alone: this case covers a
        // player who presses the button without touching the list.
        if (c.option > 0) fresh.Call([&] { dd.SetValue(c.option); });
        // Writes the label directly, past the dropdown. The selected option stays 0, so the
        // outcome depends on the text that the screen reads from the label.
        if (c.option < 0) fresh.Obj("CountryList/Label").GetComponent<kh::Text>()->text = c.caption;
        fresh.Call([&] { fresh.Find<gdprSystem>().Selectbutton(); });
        // Flag 0 is set in memory on both paths, and flag 1 stays off because only the dialog's
        // Yes turns it on. What differs is whether they reach the store.
        EXPECT_TRUE(fresh.Find<GdManager>().flags[0]);
        EXPECT_FALSE(fresh.Find<GdManager>().flags[1]);
        if (c.listed) {
            EXPECT_TRUE(fresh.Obj("GDAD").ActiveSelf());
            EXPECT_FALSE(fresh.Obj("TANK").ActiveSelf());
            EXPECT_TRUE(Stored(fresh).empty());
            // A negative result means the scene did not arrive within the 5 seconds given.
            EXPECT_LT(fresh.SecondsUntilScene("title", 5), 0) << "the dialog waits for an answer";
        } else {
            // Both keys are written, the zero included, so a refusal can be told from an answer
            // never given.
            EXPECT_EQ(Stored(fresh), (std::map<std::string, long long>{{"gd000", 1}, {"gd001", 0}}));
            EXPECT_NEAR(fresh.SecondsUntilScene("title"), 3.0, 2 * test::kFrameTime) << "a 3-second fade-out";
        }
    }
}

TEST_F(ConsentScreen, YesStoresBothAnswersAndGoesToTheTitle) {
    Pick(kh::Countries::IndexOf("FR"));
    Press(&gdprSystem::Selectbutton);
    ASSERT_TRUE(h.Obj("GDAD").ActiveSelf());
    Press(&gdprSystem::YesButton);
    EXPECT_EQ(Stored(h), (std::map<std::string, long long>{{"gd000", 1}, {"gd001", 1}}));
    EXPECT_NEAR(h.SecondsUntilScene("title"), 3.0, 2 * test::kFrameTime) << "a 3-second fade-out";
}

TEST_F(ConsentScreen, QuitDialogBacksOutOrQuitsWithNothingStored) {
    Pick(kh::Countries::IndexOf("DE"));
    Press(&gdprSystem::Selectbutton);
    // No does not store a refusal. It opens a second dialog that asks about quitting, and AppNo
    // leads from there back to the consent dialog, which is still open.
    Press(&gdprSystem::NoButton);
    EXPECT_TRUE(h.Obj("APPEND").ActiveSelf());
    Press(&gdprSystem::AppNo);
    EXPECT_FALSE(h.Obj("APPEND").ActiveSelf());
    EXPECT_TRUE(h.Obj("GDAD").ActiveSelf());

    Press(&gdprSystem::NoButton);
    Press(&gdprSystem::AppYes);
    // The quit request is looked for after two frames, which leaves time for it to reach the host.
    h.Frames(2);
    EXPECT_TRUE(h.Engine().Host().QuitRequested());
    // Selecting the country had already set flag 0 in memory, but nothing was saved, so quitting
    // leaves no answer behind.
    EXPECT_TRUE(Stored(h).empty());
}

TEST_F(ConsentScreen, PrivacyPolicyOpensThePageOfTheLanguage) {
    struct Case {
        const char* lang;
        bool japanese;
    };
    for (Case c : {Case{"ja_JP.UTF-8", true}, Case{"en_US.UTF-8", false}, Case{"ko_KR.UTF-8", false}}) {
        SCOPED_TRACE(c.lang);
        // Changed while the screen is open: the language is read at the press and not once at the
        // start. Korean has no page of its own here and gets the English one.
        h.Engine().Host().SetLanguageCode(c.lang);
        Press(&gdprSystem::PrivacyPolicyPUSH);
        // Takes the opened addresses, leaving none behind, so each round of the loop must find
        // exactly one.
        auto urls = h.Engine().Host().TakeUrls();
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0], c.japanese ? settings::kPrivacyPolicyJa : settings::kPrivacyPolicyEn);
    }
}

}  // namespace
