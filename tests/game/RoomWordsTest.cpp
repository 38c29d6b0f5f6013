// The room's words on the shipped room: why a spot refuses a tap, the caption of an
// item taken, and that neither changes what the spot's own handlers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/audio/AudioManager.h"
#include "game/room/Caption.h"
#include "game/room/FlagCondition.h"
#include "game/state/FlagManager.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// The shipped room1 two frames after it loaded, its opening sounds taken.
class ShippedRoom : public test::Game {
public:
    explicit ShippedRoom(const char* language = "en")
        : Game(KEYHOLE_CONTENT_DIR, "room1", test::kFrameTime,
               test::BeforeLoad([language](kh::Engine& e) { e.Host().SetLanguageCode(language); })) {
        Frames(2);
        Sounds();
    }
    explicit ShippedRoom(std::initializer_list<int> flags) : ShippedRoom() { Set(flags); }

    void Set(std::initializer_list<int> flags) {
        SetFlags(flags);
        Frame();
    }
    // The room loaded again over the flags in memory, as a continue does.
    void Reload() {
        Load("room1");
        Frames(2);
    }
    kh::Object& Find(const std::string& name) {
        auto found = World().FindAllActive(name);
        if (found.size() != 1) throw std::runtime_error("not one active " + name);
        return *found.front();
    }
    // A tap on the named button, covered or not, as the driver's tap does.
    void Tap(const std::string& name) { Game::Tap(name, TapAs::Call); }
    // The caption on screen now, or "" when none is.
    std::string Shown() {
        Caption* c = kh::Scenes::FindComponent<Caption>();
        if (!c || !c->Showing()) return "";
        EXPECT_EQ(c->label->GetComponent<kh::Text>()->text, c->Shown());
        return c->Shown();
    }
};

struct Refusal {
    const char* what;
    std::vector<int> flags;
    std::vector<const char*> taps;  // the last one is the refusing spot
    const char* says;
};

}  // namespace

TEST(RoomWords, RefusingSpotsSayWhyAndLeaveTheirHandlersAlone) {
    const std::vector<Refusal> cases = {
        {"locked door", {}, {"v050_handle"}, "The door is locked."},
        {"box 4 without power, right code",
         {},
         {"Box4Digit1", "Box4Answer"},
         "The keypad is dead: no power reaches it."},
        {"box 4 powered, wrong code", {115}, {"Box4Digit1", "Box4Answer"}, "Wrong code: the box stays shut."},
        {"box 3, wrong code", {}, {"Box3Answer"}, "Wrong code: the box stays shut."},
        {"box 1 once emptied", {122, 83}, {"Box1Answer"}, "It stays shut: there is nothing left inside."},
        {"fogged mirror, nothing selected", {6, 84}, {"v065_glass"}, "The glass is fogged over: nothing shows in it."},
        {"under the bed, nothing selected", {}, {"v057_dark"}, "Too dark under the bed to see anything."},
        {"under the bed, the flashlight off", {10, 88, 20}, {"v057_dark"},
         "The flashlight is off: its switch is on it, in the magnifier."},
        {"under the bed, the flashlight on but not selected", {10, 88, 105}, {"v057_dark"},
         "Too dark to see: select the lit flashlight, then tap here."},
        {"the flashlight where there is nothing to light", {10, 88, 20}, {"v017_face"}, "Nothing here to light."},
        {"the door key on the covered lock", {1, 78, 11}, {"v052_cover"}, "A screwed plate covers the lock."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedRoom room;
        for (int f : c.flags) room.Set({f});
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) room.Tap(c.taps[i]);
        room.Sounds();
        const auto before = room.Flags();
        room.Tap(c.taps.back());
        EXPECT_EQ(room.Shown(), c.says);
        EXPECT_EQ(room.Flags(), before);
        // The box's buzz stays the only sound of a refused code; the other spots stay silent.
        const bool box = std::string(c.taps.back()).find("Answer") != std::string::npos;
        EXPECT_EQ(room.Sounds(), box ? std::vector<int>{5} : std::vector<int>{});
        EXPECT_EQ(room.Log(), std::vector<std::string>{});
    }
}

// Switched off in the music window, the room says nothing at all (refusals, names
// taken, an item that does not fit, a dead end's first words), and every tap still
// does exactly what it does with the words on. The switch survives the room's reload.
TEST(RoomWords, SwitchedOffTheRoomIsSilentAndPlaysTheSame) {
    // A dead end's first words, the locked door, an item taken, a spot too dark.
    const std::vector<const char*> taps = {"v050_hinge", "v022_back", "v050_handle", "v010_cloth", "v057_dark"};
    struct Played {
        std::vector<std::string> said;
        std::vector<bool> flags;
        std::vector<int> sounds;
    };
    auto play = [&](bool wordsOn) {
        ShippedRoom room;
        if (!wordsOn) {
            room.Call("BgmManager.SwitchRoomWords");
            room.Sounds();
            room.Reload();
        }
        Played p;
        for (const char* t : taps) {
            room.Tap(t);
            p.said.push_back(room.Shown());
            room.Wait(2);
        }
        p.flags = room.Flags();
        p.sounds = room.Sounds();
        EXPECT_EQ(room.Engine().Prefs().GetInt("roomWords", -1), wordsOn ? -1 : 0);
        return p;
    };
    const Played on = play(true), off = play(false);
    EXPECT_EQ(std::count(on.said.begin(), on.said.end(), ""), 1) << "all but the step back say something";
    EXPECT_EQ(off.said, std::vector<std::string>(taps.size(), ""));
    EXPECT_EQ(off.flags, on.flags);
    EXPECT_EQ(off.sounds, on.sounds);
}

// A close-up with nothing to tap names what it shows the first time, then never again.
TEST(RoomWords, ADeadEndCloseUpSaysWhatItShowsOnce) {
    ShippedRoom room;
    room.Tap("v050_hinge");
    EXPECT_EQ(room.Shown(), "A plain door hinge. Nothing else here.");
    EXPECT_EQ(room.Sounds(), std::vector<int>{});
    room.Wait(2);
    room.Tap("v022_back");
    room.Tap("v050_hinge");
    EXPECT_EQ(room.Shown(), "");
    // A spot that leads on to more says nothing.
    room.Tap("v022_back");
    room.Tap("v050_lock");
    EXPECT_EQ(room.Shown(), "");
}

TEST(RoomWords, TheCordOfAnOpenCurtainSaysSo) {
    ShippedRoom room({110});
    const auto before = room.Flags();
    room.Tap("v020_cord");
    EXPECT_EQ(room.Shown(), "The curtain is already open.");
    EXPECT_EQ(room.Flags(), before);
}

TEST(RoomWords, ASpotThatGivesWaySaysNothing) {
    {
        ShippedRoom room({118});
        room.Tap("v050_handle");
        EXPECT_EQ(room.Shown(), "");
        EXPECT_EQ(room.Sounds(), std::vector<int>{9});
    }
    ShippedRoom box;  // one game at a time: the stores are program-wide
    for (const char* d : {"Box3Digit1", "Box3Digit2", "Box3Digit3", "Box3Digit4"}) box.Tap(d);
    box.Tap("Box3Answer");  // 1111 is wrong
    EXPECT_EQ(box.Shown(), "Wrong code: the box stays shut.");
    box.Wait(2);
    // 7129 from 1111: the answer opens box 3 and no caption comes up.
    for (int n = 0; n < 6; ++n) box.Tap("Box3Digit1");
    for (int n = 0; n < 1; ++n) box.Tap("Box3Digit3");
    for (int n = 0; n < 8; ++n) box.Tap("Box3Digit4");
    box.Sounds();
    box.Tap("Box3Answer");
    EXPECT_EQ(box.Sounds(), std::vector<int>{4});
    EXPECT_EQ(box.Shown(), "");
}

TEST(RoomWords, AnItemWhereItDoesNotFitSaysSoOncePerSelection) {
    ShippedRoom room({8, 86, 6, 84});
    room.Tap("Slot8");
    room.Tap("v065_glass");
    EXPECT_EQ(room.Shown(), "It does not fit here.");
    room.Wait(2);
    EXPECT_EQ(room.Shown(), "");
    room.Tap("v065_glass");
    room.Tap("v017_face");
    EXPECT_EQ(room.Shown(), "") << "said once for this selection";
    // Chosen again, the item is told again; the cloth on the mirror is no misfit.
    room.Tap("Slot8");
    room.Tap("Slot8");
    room.Tap("v066_screw");
    EXPECT_EQ(room.Shown(), "The music box opens: its card gives the first two digits of box 4's code.")
        << "the coin fits the screw";
    room.Tap("Slot6");
    room.Tap("v017_face");
    EXPECT_EQ(room.Shown(), "It does not fit here.");
}

// An item selected on a spot that opens a close-up is answered when nothing from
// there on takes an item, every time, beside what the close-up shows; a spot leading
// on to a use says nothing.
TEST(RoomWords, AnItemTriedWhereOnlyACloseUpOpensSaysSo) {
    ShippedRoom room({3, 80});
    room.Tap("Slot3");
    room.Tap("v009_alarm");
    EXPECT_EQ(room.Shown(), "The alarm clock stopped at twelve. No item is used here.");
    room.Wait(2);
    // The battery tried on the clock itself, in its close-up.
    room.Tap("v108_clock");
    EXPECT_EQ(room.Shown(), "A wind-up clock: no battery goes in it.");
    room.Wait(2);
    room.Tap("v108_back");
    room.Tap("v009_drawer");
    EXPECT_EQ(room.Shown(), "A sleep mask in the drawer. No item is used here.")
        << "the drawer opens as always, and says so";
    room.Wait(2);
    room.Tap("v090_back");
    room.Tap("v009_alarm");
    EXPECT_EQ(room.Shown(), "The alarm clock stopped at twelve. No item is used here.") << "said on every such tap";
    room.Wait(2);
    room.Tap("v108_back");
    room.Tap("v008_poster");
    EXPECT_EQ(room.Shown(), "A printed poster: a sun over green hills, nothing written on it. No item is used here.")
        << "the poster opens as always, and says so";
    room.Wait(2);
    room.Tap("v086_back");
    room.Tap("v001_door");
    EXPECT_EQ(room.Shown(), "") << "the door's lock takes items";
    // With nothing selected the close-up says what it shows, once, as before.
    room.Tap("Slot3");
    room.Tap("v050_hinge");
    EXPECT_EQ(room.Shown(), "A plain door hinge. Nothing else here.");
}

// A tap beside a close-up's spots, on a drawn part that is no spot, or on a spot whose
// handler only makes a noise answers in words and changes nothing.
TEST(RoomWords, TapsBesideTheSpotsAnswerAndChangeNothing) {
    const std::vector<Refusal> cases = {
        {"the lamp, its bulb in sight", {}, {"v087_picture"}, "A warm bulb under the shade. Nothing else here."},
        {"the poster, its sun in sight", {}, {"v086_picture"}, "A printed poster: a sun over green hills, nothing written on it. Nothing else here."},
        {"the empty key hooks", {}, {"v001_keyhooks"}, "Empty key hooks: no key hangs on them."},
        {"the shut music box's winding key", {}, {"v066_key"}, "The lid is shut tight and the winding key will not turn."},
        {"the made bed's blanket", {}, {"v007_blanket"}, "Just a blanket, tucked in over the mattress."},
        {"the calendar's top", {}, {"v088_header"}, "The calendar's red top: no month is printed on it."},
        {"the fountain's pebbles once the hand is taken", {}, {"v046_picture"}, "Only pebbles in the fountain's basin. Nothing else here."},
        {"the dust under the desk", {}, {"v102_picture"}, "Dust under the desk, and a spider minding its own business. Nothing else here."},
        {"the calendar beside its top, nothing marked", {}, {"v088_picture"}, "No date is marked. Nothing else here."},
        {"box 2 while its spring lifts the bedding", {}, {"v056_picture"}, "Box 2's spring is lifting the bedding off the slats."},
        {"the painting itself", {}, {"v110_picture"}, "A house by a lake. Behind the frame, only a nail in the wall. Nothing else here."},
        {"a bare close-up says what it shows again", {}, {"v094_picture"}, "A bar of soap in its dish. Nothing else here."},
        {"the socket while the key lock holds", {}, {"v028_socket"},
         "A square socket: something with a square end would turn it."},
        {"the crank on that socket", {5, 83, 15}, {"v028_socket"}, "The socket will not turn while the key lock holds."},
        {"the switch box behind the grille, tapped again", {113}, {"v036_switch", "v036_switch"},
         "The switch box buzzes and clicks, and that is all."},
        {"the small key on the suitcase", {4, 82, 14}, {"v119_picture"},
         "Only a dusty old suitcase up here. No item is used here."},
        {"the flashlight in the sink cupboard", {10, 88, 20}, {"v081_picture"},
         "Only pipes in the cupboard. No item is used here."},
        {"an item on the lamp", {10, 88, 20}, {"v087_picture"}, "A warm bulb under the shade. No item is used here."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedRoom room;
        for (int f : c.flags) room.Set({f});
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) room.Tap(c.taps[i]);
        const auto before = room.Flags();
        room.Tap(c.taps.back());
        EXPECT_EQ(room.Shown(), c.says);
        EXPECT_EQ(room.Flags(), before);
        EXPECT_EQ(room.Log(), std::vector<std::string>{});
    }
}

// A use that works out of sight of anything else says what it did.
TEST(RoomWords, AUseThatWorksSaysWhatItDid) {
    struct Case {
        std::vector<int> flags;
        const char* spot;
        const char* says;
    };
    for (const Case& c : {Case{{4, 82, 14}, "v028_keylock", "The small key turns: the key lock is open."},
                          Case{{5, 83, 15, 111}, "v029_socket", "The crank turns the socket: the cabinet opens."},
                          Case{{2, 79, 12}, "v052_cover", "The screwdriver takes the cover off: a keyhole lies under it."}}) {
        SCOPED_TRACE(c.spot);
        ShippedRoom room;
        for (int f : c.flags) room.Set({f});
        const auto before = room.Flags();
        room.Tap(c.spot);
        EXPECT_EQ(room.Shown(), c.says);
        EXPECT_NE(room.Flags(), before);
    }
}

// Box 4's wheels turn without power; the first wheel tap says the keypad is dead,
// once for all its wheels, and a powered keypad says nothing of it.
TEST(RoomWords, AnUnpoweredKeypadSaysItIsDeadOnItsFirstWheelTap) {
    for (bool powered : {false, true}) {
        ShippedRoom room;
        if (powered) room.Set({115});
        room.Tap("v001_box4");
        room.Wait(2);
        room.Tap("Box4Digit2");
        EXPECT_EQ(room.Shown(), powered ? "" : "The keypad is dead: no power reaches it.") << powered;
        room.Wait(2);
        room.Tap("Box4Down3");
        room.Tap("Box4Digit2");
        EXPECT_EQ(room.Shown(), "") << "said once, powered " << powered;
    }
}

TEST(RoomWords, TakingAnItemShowsItsNameForAboutOneAndAHalfSeconds) {
    ShippedRoom room;
    room.Tap("v010_cloth");
    EXPECT_EQ(room.Shown(), "You take the cloth.");
    room.Wait(1.4);
    EXPECT_EQ(room.Shown(), "You take the cloth.");
    room.Wait(0.5);
    EXPECT_EQ(room.Shown(), "");

    room.Tap("v026_battery");
    EXPECT_EQ(room.Shown(), "You take a battery.");
    room.Tap("v004_battery");
    EXPECT_EQ(room.Shown(), "You take a second battery: now you have two.");
}

TEST(RoomWords, AContinuedGameSaysNothingOfWhatItHeldAlready) {
    ShippedRoom room({6, 84, 10, 88});
    room.Wait(2);
    room.Reload();
    EXPECT_EQ(room.Shown(), "");
    room.Tap("v045_hand");
    EXPECT_EQ(room.Shown(), "You take the clock hand.");
}

TEST(RoomWords, CaptionsAndNamesFollowTheLanguage) {
    struct Case {
        const char* language;
        const char* locked;
        const char* clothPage;
    };
    for (const Case& c :
         {Case{"ja_JP.UTF-8", "扉には鍵がかかっている。", "布"}, Case{"ko_KR.UTF-8", "문이 잠겨 있다.", "천"}}) {
        SCOPED_TRACE(c.language);
        ShippedRoom room(c.language);
        room.Tap("v050_handle");
        EXPECT_EQ(room.Shown(), c.locked);
        EXPECT_EQ(room.Find("ITEM6_1Name").GetComponent<kh::Text>()->text, c.clothPage);
    }
}

TEST(RoomWords, FlagConditionsReadAsTheRoomsWordsAreWritten) {
    std::vector<bool> flags(256, false);
    flags[118] = flags[20] = true;  // the door key used; item 10 selected
    struct Case {
        const char* text;
        bool holds;
    };
    for (const Case& c : {Case{"", true}, Case{"f118", true}, Case{"!f118", false}, Case{"f118 !f115", true},
                          Case{"sel", true}, Case{"!sel", false}, Case{"sel10", true}, Case{"sel1", false},
                          Case{"!sel1 sel10 f20", true}, Case{"f0", false}, Case{"f255", false}}) {
        const auto cond = FlagCondition::Parse(c.text);
        ASSERT_TRUE(cond) << c.text << ": " << cond.Message();
        EXPECT_EQ(cond->Holds(flags), c.holds) << c.text;
    }
    for (const char* bad : {"f256", "f-1", "sel0", "sel11", "118", "f", "!", "f1x", "selx"}) {
        const auto cond = FlagCondition::Parse(bad);
        const std::string error = cond.Message();
        EXPECT_FALSE(cond) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST(RoomWords, TheHintWindowSaysWhyNoVideoPlays) {
    ShippedRoom room;
    auto note = [&] { return room.Find("HintNote").GetComponent<kh::Text>()->text; };
    room.Tap("MenuHint");
    // As the room starts no ad has loaded yet.
    room.Tap("HintAd");
    EXPECT_EQ(note(), "No video is ready: try again in a moment");
    room.Engine().Host().SetNetworkOverride(false);
    room.Tap("HintAd");
    EXPECT_EQ(note(), "You are offline");
    room.Tap("HintVideo");
    EXPECT_EQ(note(), "You are offline");
    room.Engine().Host().SetNetworkOverride(true);
    room.Tap("HintVideo");
    EXPECT_EQ(note(), "");
}

TEST(RoomWords, TheHintWindowRevealsItsLevelsAndStartsAgainOnTheNextStep) {
    ShippedRoom room;
    auto shown = [&] { return room.Find("HintText").GetComponent<kh::Text>()->text; };
    auto counter = [&] { return room.Find("HintLevel").GetComponent<kh::Text>()->text; };
    room.Tap("MenuHint");
    EXPECT_EQ(shown(), "Have a look around the washstand, the one with the mirror.");
    EXPECT_EQ(counter(), "1 / 3");
    room.Sounds();
    auto moreAlpha = [&] { return room.Find("HintMore").GetComponent<kh::Image>()->color.a; };
    EXPECT_EQ(moreAlpha(), 1.0f);
    for (int i = 0; i < 3; ++i) room.Tap("HintMore");  // a third tap stays on the answer, silent
    EXPECT_EQ(room.Sounds(), (std::vector<int>{8, 8}));
    EXPECT_EQ(counter(), "3 / 3");
    EXPECT_LT(moreAlpha(), 0.5f);
    EXPECT_EQ(shown(),
              "Have a look around the washstand, the one with the mirror.\n\n"
              "Something soft lies in the basket under the basin.\n\n"
              "Answer: the wall with the washstand, window and desk → the washstand → the basket → the cloth.");
    // Taking the cloth is progress: the next step, from its first level.
    room.Tap("v010_cloth");
    EXPECT_EQ(shown(), "The mirror over the washstand is fogged over.");
    EXPECT_EQ(counter(), "1 / 3");
    EXPECT_EQ(moreAlpha(), 1.0f);
    // The answer of a box's step carries its code.
    room.Set({120, 122});
    room.Tap("HintMore");
    room.Tap("HintMore");
    EXPECT_NE(shown().find("set the wheels to 8719"), std::string::npos) << shown();
}

// What a close-up changed for good shows in the wider views, and the dead keypad
// looks unlit until the fuse box has power.
TEST(RoomViews, StateOverlaysFollowTheFlags) {
    ShippedRoom room;
    auto shown = [&](const char* name) { return !room.World().FindAllActive(name).empty(); };
    EXPECT_TRUE(shown("Unlit4"));
    EXPECT_FALSE(shown("HandNorth"));
    EXPECT_FALSE(shown("Open3Desk"));
    room.Set({115, 112, 85});
    EXPECT_FALSE(shown("Unlit4"));
    EXPECT_TRUE(shown("HandNorth"));
    EXPECT_TRUE(shown("Open3Desk"));
    EXPECT_TRUE(shown("Open3East"));
    EXPECT_FALSE(shown("Open4North"));
}
