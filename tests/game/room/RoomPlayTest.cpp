// The item bar, the watchers, the close-ups, the boxes and the bed animation on
// the room fixture, through the handlers a scene binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "game/room/LumoboxAnswer.h"
#include "game/room/Panels.h"
#include "platform/Ui.h"
#include "game/scenes/FadeManager.h"
#include "tests/game/room/RoomScene.h"

using namespace game;

namespace {

std::string Waku(int n) {
    return "Room/Bar/Waku" + std::to_string(n);
}
// Handler names carry the slot number in two digits: slot 3 gives ItemWaku.ITEM03waku and slot 10
// gives ItemWaku.ITEM10waku. Without the padding, the name for slots 1 to 9 would not match.
std::string Slot(int n) {
    char b[32];
    std::snprintf(b, sizeof b, "ItemWaku.ITEM%02dwaku", n);
    return b;
}
// Reads the selection from flags[11] to flags[20]. ShownFrames reads the same fact from the scene
// objects, and tests that compare both catch a selection and a frame that drift apart.
std::vector<int> SelectedItems(Room& room) {
    std::vector<int> out;
    for (int n = 1; n <= 10; ++n)
        if (room.Flags()[10 + n]) out.push_back(n);
    return out;
}
std::vector<int> ShownFrames(Room& room) {
    std::vector<int> out;
    for (int n = 1; n <= 10; ++n)
        if (room.Active(Waku(n))) out.push_back(n);
    return out;
}

// Walks one room through the slot rules: an item that is not held cannot be selected, a second
// press deselects, and pressing another held slot moves the selection over.
TEST(ItemBar, SelectsOneHeldItemAtATime) {
    Room room;
    for (int n = 1; n <= 10; ++n) room.Call(Slot(n));
    EXPECT_TRUE(room.Sounds().empty()) << "nothing held: no slot answers";

    room.SetFlags({1, 3, 5});
    room.Call(Slot(1));
    EXPECT_TRUE(room.Sounds().empty()) << "slot 1 is silent";
    EXPECT_EQ(SelectedItems(room), std::vector<int>{1});
    room.Call(Slot(1));
    EXPECT_TRUE(room.Sounds().empty());
    EXPECT_TRUE(SelectedItems(room).empty());

    // Slot 3 takes over from slot 5 with a single press, so there are two sounds and not three:
    // the deselection of 5 is silent. Reading the sounds also empties the record, which is why the
    // next check expects just one.
    room.Call(Slot(5));
    room.Call(Slot(3));
    EXPECT_EQ(room.Sounds(), (std::vector<int>{8, 8}));
    EXPECT_EQ(SelectedItems(room), std::vector<int>{3});
    EXPECT_EQ(ShownFrames(room), std::vector<int>{3});
    room.Call(Slot(3));
    EXPECT_EQ(room.Sounds(), std::vector<int>{8});
    EXPECT_TRUE(ShownFrames(room).empty());

    room.SetFlags({21});  // item 1 used up
    room.Call(Slot(1));
    EXPECT_TRUE(SelectedItems(room).empty());
}

// Closing is tried with nothing open or selected and then with item 2 selected. Both end with the
// close-up panel at -2500, and the first shows that the sound does not depend on there being
// something to close.
TEST(ItemBar, CloseAlwaysSoundsAndClearsEverything) {
    Room room;
    room.Call("ItemWaku.ITEM_CLOSE");
    EXPECT_EQ(room.Sounds(), std::vector<int>{8});
    EXPECT_EQ(room.ItemsX(), -2500);

    room.SetFlags({2});
    room.Call(Slot(2));
    room.Call("Moves.ITEM2_3");
    room.Call("ItemWaku.ITEM_CLOSE");
    EXPECT_EQ(room.ItemsX(), -2500);
    EXPECT_TRUE(SelectedItems(room).empty());
    EXPECT_TRUE(ShownFrames(room).empty());
}

// The flag store outlives a scene load, so a selection left in it would come back with the room
// unless the room's start clears it. Here flags[14] must go while flags[4], the held item, stays.
TEST(ItemBar, NoSelectionSurvivesAStartOfTheRoom) {
    Room room;
    room.SetFlags({4, 14});
    room.Obj(Waku(4)).SetActive(true);
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    // The set-ups of the new scene run in this frame, so the selection is checked after it.
    room.Frame();
    EXPECT_TRUE(SelectedItems(room).empty());
    EXPECT_TRUE(ShownFrames(room).empty());
    EXPECT_TRUE(room.Flags()[4]) << "the item itself stays held";
}

// Item 2 opens two different spots, recorded in flags[114] and flags[119]. The second use works
// without pressing the slot again, which it could not if the first had cleared flags[12].
TEST(ItemBar, ItemTwoStaysSelectedAfterBothUses) {
    Room room;
    room.Call("Moves.Item2get1lumo");
    room.Call(Slot(2));
    room.Call("Moves.Item2use1lumo");
    room.Call("Moves.Item2use2lumo");
    EXPECT_EQ(room.Sounds(), (std::vector<int>{1, 8, 18, 18}));
    EXPECT_TRUE(room.Flags()[114] && room.Flags()[119]);
    EXPECT_EQ(SelectedItems(room), std::vector<int>{2});
    EXPECT_EQ(ShownFrames(room), std::vector<int>{2});
    EXPECT_TRUE(room.Active("Room/Bar/Item2")) << "never used up: the icon stays";
    room.Call(Slot(2));
    EXPECT_TRUE(SelectedItems(room).empty());
}

// The watchers turn flags into visible objects when a frame runs. That is why each direct change
// of a flag below is followed by Frame() before the check.
TEST(Watchers, IconsAndImagesFollowTheFlagsEveryFrame) {
    Room room;
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(room.Active("Room/Bar/Item" + std::to_string(n)));
    room.Call("Moves.Item1get1lumo");
    EXPECT_TRUE(room.Active("Room/Bar/Item1"));
    room.Call(Slot(1));
    room.Call("Moves.Item1use1lumo");
    EXPECT_FALSE(room.Active("Room/Bar/Item1"));
    EXPECT_FALSE(room.Active("Room/Images/Kesi3")) << "the same use sets flags[118]";

    // Item 3's single-piece icon: kept with one piece, gone for good with both.
    room.SetFlags({81});
    room.Frame();
    EXPECT_TRUE(room.Active("Room/Bar/Icon3_1"));
    room.SetFlags({80});
    room.Frame();
    EXPECT_FALSE(room.Active("Room/Bar/Icon3_1"));
    room.Flags()[80] = false;  // no handler does this; the icon still stays hidden
    room.Frame();
    EXPECT_FALSE(room.Active("Room/Bar/Icon3_1"));

    // Item 10's first-form icon follows flags[105] both ways.
    room.SetFlags({104});
    // With flags[104] set, this handler sets flags[105], which hides the icon; Idou03lumo clears
    // the flag and the icon returns. Unlike item 3's single-piece icon, this one must not latch.
    room.Call("Moves.Idou02lumo");
    EXPECT_FALSE(room.Active("Room/Bar/Icon10_1"));
    room.Call("Moves.Idou03lumo");
    EXPECT_TRUE(room.Active("Room/Bar/Icon10_1"));

    // One flag hides two images here. Kesi1 and Kesi2 are checked as well, to show that flags[120]
    // does not reach the other images.
    room.SetFlags({120});
    room.Frame();
    EXPECT_FALSE(room.Active("Room/Images/Kesi4"));
    EXPECT_FALSE(room.Active("Room/Images/Kesi5"));
    EXPECT_TRUE(room.Active("Room/Images/Kesi1"));
    EXPECT_TRUE(room.Active("Room/Images/Kesi2"));
}

// Continuing goes to the room through the fader, which loads it in the middle of a
// frame, under its black cover; from the first frame in which any of the room shows,
// the icons and images already follow the saved flags.
TEST(Watchers, AContinuedGameShowsItsStateInTheFirstFrame) {
    Room room;
    auto& world = room.Engine().GetWorld();
    kh::Object& faderObject = world.AddRoot(std::make_unique<kh::Object>("Fader"));
    world.AddComponent(faderObject, *room.Engine().Types().Find("FadeManager"));
    room.Frame();
    room.SetFlags({107, 6});
    // The old and the new room have an object under the same path, so the address kept here is
    // what tells them apart in the draw hook. It is compared and never dereferenced.
    const kh::Object* before = &room.Obj("Room/Images/Kesi1");
    struct Drawn {
        float cover;
        bool kesi1, item6;
    };
    std::vector<Drawn> drawn;
    // Takes a sample for each frame drawn from the new room: how opaque the cover is, whether
    // Kesi1 is active and whether item 6's icon is. Sampling at draw time catches a wrong state
    // that lasts a single frame, which a check after the wait would miss.
    room.Engine().SetDrawHook([&] {
        const kh::Object& kesi1 = room.Obj("Room/Images/Kesi1");
        if (&kesi1 == before) return;  // still the room that was left
        drawn.push_back({FadeManager::Instance().FadeAlpha(), kesi1.ActiveSelf(), room.Active("Room/Bar/Item6")});
    });
    room.Call([&] { FadeManager::Instance().LoadLevel("room", 1); });
    room.Wait(2.5);
    // Finds the first sample in which the cover is no longer fully opaque. Samples before it may
    // show any state, since the player cannot see them; from it onwards flags[107] must hide Kesi1
    // and flags[6] must show item 6's icon.
    auto shows = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.cover < 1; });
    ASSERT_NE(shows, drawn.end());
    EXPECT_LE(shows - drawn.begin(), 1) << "the room shows from the frame after its load";
    for (auto d = shows; d != drawn.end(); ++d) {
        EXPECT_FALSE(d->kesi1) << "frame " << (d - drawn.begin());
        EXPECT_TRUE(d->item6) << "frame " << (d - drawn.begin());
    }
}

// An opener needs both the selection flag and the taken flag, so rows with just one of them expect
// no move. For item 3, either piece gives page 1 and both give page 2. For item 10, flags[105]
// picks page 2, but without flags[88] it opens nothing.
TEST(CloseUps, OpenAtThePageForTheItemsState) {
    struct Row {
        std::vector<int> flags;
        int item;
        int page;  // the page of that item shown; 0: the panel stays
    };
    const Row rows[] = {
        {{11, 78}, 1, 1},  {{78}, 1, 0},           {{11}, 1, 0},         {{12, 79}, 2, 1}, {{14, 82}, 4, 1},
        {{15, 83}, 5, 1},  {{16, 84}, 6, 1},       {{17, 85}, 7, 1},     {{18, 86}, 8, 1}, {{19, 87}, 9, 1},
        {{13, 80}, 3, 1},  {{13, 81}, 3, 1},       {{13, 80, 81}, 3, 2}, {{80, 81}, 3, 0}, {{13}, 3, 0},
        {{20, 88}, 10, 1}, {{20, 88, 105}, 10, 2}, {{20, 105}, 10, 0},
    };
    for (const Row& r : rows) {
        Room room;
        for (int f : r.flags) room.Flags()[static_cast<std::size_t>(f)] = true;
        // This is a copy, so the comparison after the call is against the flags as they were.
        auto before = room.Flags();
        room.Obj("Room/PanelItems").SetLocalPosition({1, 0, 0});
        room.Call("MoveAboutItems.OpenItem" + std::to_string(r.item));
        EXPECT_EQ(room.ItemsX(), r.page ? Panels::PagePosition(r.item, r.page).x : 1.0f) << "item " << r.item;
        EXPECT_EQ(room.Flags(), before) << "an opener changes no flag";
        EXPECT_TRUE(room.Sounds().empty());
    }
}

// Enters digits on a box by tapping its buttons as often as each needs.
void Enter(Room& room, int box, std::array<int, 4> digits) {
    auto* c = dynamic_cast<LumoboxAnswer*>(
        room.Engine().GetWorld().FindComponentByType("Lumobox" + std::to_string(box) + "Answer"));
    ASSERT_NE(c, nullptr);
    for (int b = 0; b < 4; ++b) {
        // Counts upward taps from the digit now showing, wrapping past 9. From 7 to 2 it is (2 - 7
        // + 10) % 10 = 5 taps; the added 10 keeps the value from going negative, and a digit
        // already right needs none.
        int taps = (digits[static_cast<std::size_t>(b)] - c->buttonNumber[static_cast<std::size_t>(b)] + 10) % 10;
        for (int t = 0; t < taps; ++t)
            room.Call("Lumobox" + std::to_string(box) + "Answer.PushBotton" + std::to_string(b + 1));
    }
    // Discards the sounds of the taps, so that a caller sees just those of its own next call.
    room.Sounds();
}

// Ten taps take the wheel through 1 to 9 and back to 0: t % 10 is 0 on the last. The second digit
// must still show 0, so a wheel does not carry into its neighbour.
TEST(Boxes, DigitsTurnAndShowTheirPicture) {
    Room room;
    const std::string digit1 = "Room/Box3/Digit1";
    for (int t = 1; t <= 10; ++t) {
        room.Call("Lumobox3Answer.PushBotton1");
        EXPECT_EQ(room.Obj(digit1).GetComponent<kh::Image>()->sprite.path, "d" + std::to_string(t % 10) + ".svg");
    }
    EXPECT_EQ(room.Sounds(), std::vector<int>(10, 3));
    EXPECT_EQ(room.Obj("Room/Box3/Digit2").GetComponent<kh::Image>()->sprite.path, "d0.svg");
}

// The button below a wheel turns it back, wrapping 0 to 9; the wheel still turns up.
TEST(Boxes, AWheelTurnsBackFromTheButtonBelowIt) {
    Room room;
    auto shows = [&] { return room.Obj("Room/Box3/Digit1").GetComponent<kh::Image>()->sprite.path; };
    // From 0 the two turns back give 9 and 8, and the two turns up give 9 and 0. The wheels
    // therefore all stand at 0 again when the entry below starts.
    room.Call("Lumobox3Answer.PushDown1");
    EXPECT_EQ(shows(), "d9.svg");
    room.Call("Lumobox3Answer.PushDown1");
    room.Call("Lumobox3Answer.PushBotton1");
    room.Call("Lumobox3Answer.PushBotton1");
    EXPECT_EQ(shows(), "d0.svg");
    EXPECT_EQ(room.Sounds(), std::vector<int>(4, 3));
    // 7129 the short way: three down, one up, two up, one down.
    for (const char* h : {"PushDown1", "PushDown1", "PushDown1", "PushBotton2", "PushBotton3", "PushBotton3", "PushDown4"})
        room.Call(std::string("Lumobox3Answer.") + h);
    room.Sounds();
    room.Call("Lumobox3Answer.AnswerButton");
    EXPECT_EQ(room.Sounds(), std::vector<int>{4});
    EXPECT_EQ(room.RoomX(), ViewX(72));
}

// Digits alone are not enough for three of the boxes. Box 1 needs flags[122] set and flags[83]
// clear, box 2 needs flags[107] clear and box 4 needs flags[115] set; box 3 has no condition. A
// refusal always gives sound 5, whether the digits or the condition failed.
TEST(Boxes, OpenOnTheirCombinationAndCondition) {
    struct Row {
        int box;
        std::array<int, 4> digits;
        std::vector<int> flags;
        std::vector<int> sounds;
        int view;  // 0: stays
    };
    const Row rows[] = {
        {3, {7, 1, 2, 9}, {}, {4}, 72},    {3, {7, 1, 2, 8}, {}, {5}, 0},        {1, {8, 7, 1, 9}, {}, {5}, 0},
        {1, {8, 7, 1, 9}, {122}, {4}, 33}, {1, {8, 7, 1, 9}, {122, 83}, {5}, 0}, {2, {9, 6, 5, 8}, {}, {4, 21}, 56},
        {2, {9, 6, 5, 8}, {107}, {5}, 0},  {4, {8, 3, 4, 2}, {}, {5}, 0},        {4, {8, 3, 4, 2}, {115}, {4}, 75},
        {4, {8, 3, 4, 3}, {115}, {5}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("box " + std::to_string(r.box));
        Room room;
        for (int f : r.flags) room.Flags()[static_cast<std::size_t>(f)] = true;
        Enter(room, r.box, r.digits);
        room.Obj("Room/PanelRooms").SetLocalPosition({1, 0, 0});
        auto before = room.Flags();
        room.Call("Lumobox" + std::to_string(r.box) + "Answer.AnswerButton");
        EXPECT_EQ(room.Sounds(), r.sounds);
        EXPECT_EQ(room.RoomX(), r.view ? ViewX(r.view) : 1.0f);
        // Opening box 2 is the one success that changes flags: 107 records the opening and 108
        // arms the bed animation. Adding them to the copy lets one comparison cover every row.
        if (r.box == 2 && r.view) {
            before[107] = before[108] = true;
        }
        EXPECT_EQ(room.Flags(), before);
        auto* c = dynamic_cast<LumoboxAnswer*>(
            room.Engine().GetWorld().FindComponentByType("Lumobox" + std::to_string(r.box) + "Answer"));
        EXPECT_EQ(c->buttonNumber, std::vector<int>(r.digits.begin(), r.digits.end())) << "the digits stay";
    }
}

// The first answer sets flags[107], which makes the second one fail with sound 5 although the
// digits still match. A reload puts the wheels back to 0 because they live in the scene, while the
// flag lives in the store that outlasts it.
TEST(Boxes, BoxTwoOpensOnceAndDigitsRestartWithTheRoom) {
    Room room;
    Enter(room, 2, {9, 6, 5, 8});
    room.Call("Lumobox2Answer.AnswerButton");
    room.Call("Lumobox2Answer.AnswerButton");
    EXPECT_EQ(room.Sounds(), (std::vector<int>{4, 21, 5}));
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    room.Frame();
    auto* c = dynamic_cast<LumoboxAnswer*>(room.Engine().GetWorld().FindComponentByType("Lumobox2Answer"));
    EXPECT_EQ(c->buttonNumber, std::vector<int>(4, 0));
    EXPECT_TRUE(room.Flags()[107]) << "the opening itself is progress";
}

// Opening box 2 arms the animation through flags[108], and each Anime1 call while armed schedules
// its own series. The steps fall at about 1, 2.5, 4 and 5.5 seconds: bed2 replaces bed1, bed3
// replaces bed2, bed3 goes, and view 55 is shown with the flag cleared.
TEST(BedAnimation, RunsItsStepsOnTimeOnlyWhileArmed) {
    Room room;
    room.Call("LumoAnime1.Anime1");
    EXPECT_EQ(room.Engine().GetWorld().PendingCalls(), 0u) << "not armed: nothing scheduled";

    Enter(room, 2, {9, 6, 5, 8});
    room.Call("Lumobox2Answer.AnswerButton");
    const double start = room.Engine().Now();
    room.Call("LumoAnime1.Anime1");  // the step at `start` + one frame
    // Waits until a time counted from start, so the frames used by the calls in between do not add
    // up and push later checks past their step.
    auto at = [&](double t) { room.Wait(start + t - room.Engine().Now()); };
    at(0.95);
    EXPECT_TRUE(room.Active("Room/Bed/bed1"));
    at(1.05);
    EXPECT_FALSE(room.Active("Room/Bed/bed1"));
    EXPECT_TRUE(room.Active("Room/Bed/bed2"));
    // This starts at about 1.05 seconds, so its last step comes near 1.05 + 5.5 = 6.55, before the
    // check at 6.8. The first series must go on undisturbed.
    room.Call("LumoAnime1.Anime1");  // a second series while the first runs
    at(2.6);
    EXPECT_FALSE(room.Active("Room/Bed/bed2"));
    EXPECT_TRUE(room.Active("Room/Bed/bed3"));
    at(4.1);
    EXPECT_FALSE(room.Active("Room/Bed/bed3"));
    // Going to view 1 makes the later move to view 55 visible, and shows that leaving the view
    // neither disarms the animation nor stops it.
    room.Call("Moves.STAGE001");
    EXPECT_TRUE(room.Flags()[108]);
    at(5.6);
    EXPECT_EQ(room.RoomX(), ViewX(55));
    EXPECT_FALSE(room.Flags()[108]);
    // flags[108] is already clear here, yet the second series still moves the panel: the flag is
    // tested when a series starts, not at its last step.
    room.Call("Moves.STAGE001");
    at(5.5 + 1.3);  // the second series' last step
    EXPECT_EQ(room.RoomX(), ViewX(55)) << "view 55 is shown a second time";
    room.Call("Moves.STAGE001");
    room.Call("LumoAnime1.Anime1");
    // Longer than the 5.5 seconds of a full series, so a series wrongly started by the call above
    // would have moved the panel to view 55 by now.
    room.Wait(6);
    EXPECT_EQ(room.RoomX(), ViewX(1)) << "done: Anime1 does nothing";
    EXPECT_TRUE(room.Log().empty());
}

// The pending steps belong to the scene that was left. If they survived the load, they would hide
// bed1 in the new room and clear flags[108] within the six seconds waited; since the last step
// never runs, the flag stays set.
TEST(BedAnimation, LeavingTheRoomDropsTheSteps) {
    Room room;
    room.SetFlags({108});
    room.Call("LumoAnime1.Anime1");
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    room.Wait(6);
    EXPECT_TRUE(room.Active("Room/Bed/bed1"));
    EXPECT_TRUE(room.Flags()[108]) << "stays armed";
}

}  // namespace
