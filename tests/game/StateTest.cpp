// The flag stores, their saved form and the singleton lookup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/SqlitePrefStore.h"
#include "game/room/Moves.h"
#include "game/room/Panels.h"
#include "game/state/FlagManager.h"
#include "game/state/FlagStore.h"
#include "game/state/GdManager.h"
#include "platform/Runtime.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

using ::testing::ElementsAre;

// Three digits is a minimum width, not a limit: 7 is padded to 007, while 1000 keeps its four
// digits. Below 1000 the padding also makes the keys sort as text in the order of their numbers.
TEST(FlagStore, KeysHaveAtLeastThreeDigits) {
    EXPECT_EQ(FlagStore::Key("flag", 7), "flag007");
    EXPECT_EQ(FlagStore::Key("flag", 150), "flag150");
    EXPECT_EQ(FlagStore::Key("gd", 1), "gd001");
    EXPECT_EQ(FlagStore::Key("flag", 1000), "flag1000");
}

// Flag 42 is raised first so that a reset that did nothing would be caught. The reset has to keep
// the length at 256, and the save has to write a false flag as 0 instead of leaving its key out.
TEST(FlagManager, SavingAfterAResetWritesAll256KeysAsZero) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("stores"));
    FlagManager& fm = FlagManager::Instance();
    fm.flags[42] = true;
    fm.ResetFlags();
    EXPECT_EQ(fm.flags.size(), 256u);
    ASSERT_TRUE(fm.SaveFlags());
    // This reads the whole preference store, so the count of 256 also shows that the GdManager in
    // the same scene has written no keys of its own.
    auto all = engine->Prefs().All();
    ASSERT_EQ(all.size(), 256u);
    EXPECT_EQ(all.front(), (std::pair<std::string, std::int64_t>("flag000", 0)));
    EXPECT_EQ(all.back(), (std::pair<std::string, std::int64_t>("flag255", 0)));
    for (auto& [key, value] : all) EXPECT_EQ(value, 0) << key;
}

TEST(FlagManager, LoadReadsNonZeroAsTrueAndMissingAsFalse) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("stores"));
    kh::PrefStore& prefs = engine->Prefs();
    prefs.SetInt("flag012", 5);
    // A negative value counts as set: the rule is "not zero", not "above zero".
    prefs.SetInt("flag013", -1);
    prefs.SetInt("flag014", 0);
    // The low 32 bits of this value are all zero, so narrowing it to a 32-bit integer before the
    // comparison would load flag 15 as false.
    prefs.SetInt("flag015", std::int64_t{1} << 40);  // wider than 32 bits is still not zero
    FlagManager& fm = FlagManager::Instance();
    fm.flags.assign(256, true);  // loading overwrites everything, missing keys included
    fm.LoadFlags();
    // Flag 14 is stored as 0 and the remaining flags have no key at all; both kinds must end up
    // false.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(fm.flags[static_cast<std::size_t>(i)], i == 12 || i == 13 || i == 15) << i;
}

// With three flags in the array, saving writes three keys and resetting clears three entries.
// Neither falls back to a fixed length such as FlagManager's 256.
TEST(FlagManager, TheLengthComesFromTheArrayInUse) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("stores"));
    GdManager& gd = GdManager::Instance();
    gd.flags = {true, true, true};
    ASSERT_TRUE(gd.SaveFlags());
    EXPECT_EQ(engine->Prefs().All().size(), 3u);
    gd.ResetFlags();
    EXPECT_THAT(gd.flags, ElementsAre(false, false, false));
}

TEST(SceneSingleton, AMissingStoreIsToldOnEveryCallAndStopsTheHandler) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("room"));
    kh::Destroy(FlagManager::Instance().Owner());
    engine.Frames(1);
    // Taking the log here drops whatever was gathered so far, so the check below sees only what
    // the three calls report.
    engine.Log();
    auto* moves = kh::Scenes::FindComponent<Moves>();
    // Moving the panel needs no store, so it still works and logs nothing. The two messages
    // therefore come from the two saves, one each.
    engine.Call(*moves, "STAGE002");
    engine.Call(*moves, "Save");  // needs the store: stops without a crash
    engine.Call(*moves, "Save");
    EXPECT_THAT(engine.Log(), ElementsAre("FlagManageris nothing", "FlagManageris nothing"));
    EXPECT_EQ(moves->PanelRooms->LocalPosition().x, -2500.0f);
}

TEST(SceneSingleton, AStoreComingWithALaterSceneRemovesItsWholeObject) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("stores"));
    FlagManager* first = &FlagManager::Instance();
    // The raised flag marks the first store, so the checks below can tell that it was kept with
    // its contents and not replaced by a fresh one.
    first->flags[5] = true;
    ASSERT_TRUE(engine->LoadScene("stores_again"));
    engine.Frames(1);
    EXPECT_EQ(&FlagManager::Instance(), first);
    EXPECT_TRUE(FlagManager::Instance().flags[5]);
    int stores = 0;
    // Objects are counted, not components: had the later scene's duplicate lost only its
    // component, its object would remain and the count would be 2.
    engine.World().ForEachObject([&](kh::Object& o) { stores += o.Name() == "FlagStore"; });
    EXPECT_EQ(stores, 1);
    EXPECT_TRUE(engine.Log().empty());
}

TEST(SceneSingleton, TheKeptStoreSurvivesAScenesWithoutOne) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("stores"));
    FlagManager* first = &FlagManager::Instance();
    ASSERT_TRUE(engine->LoadScene("empty"));
    EXPECT_EQ(&FlagManager::Instance(), first);
    EXPECT_NE(kh::Scenes::FindComponent<GdManager>(), nullptr);
}

// Only one of the two positions is used per case, picked by the operation's prefix: roomX for
// STAGE, itemX for the rest. The other is left at 0.
struct PanelCase {
    const char* op;
    float roomX, itemX;
};

class PanelOps : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelOps, MoveOnlyTheirPanel) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("room"));
    auto* moves = kh::Scenes::FindComponent<Moves>();
    // Neither starting x is a place that panel can be sent to, so a call that did nothing is
    // noticed. The non-zero y and z show that the moved panel gets both cleared while the other
    // panel keeps all three values.
    moves->PanelRooms->SetLocalPosition({123, 4, 5});
    moves->PanelItems->SetLocalPosition({-2500, 6, 7});
    engine.Call(*moves, GetParam().op);
    auto room = moves->PanelRooms->LocalPosition(), items = moves->PanelItems->LocalPosition();
    bool isView = std::string(GetParam().op).starts_with("STAGE");
    const kh::Vec3 wantRoom = isView ? kh::Vec3{GetParam().roomX, 0, 0} : kh::Vec3{123, 4, 5};
    const kh::Vec3 wantItems = isView ? kh::Vec3{-2500, 6, 7} : kh::Vec3{GetParam().itemX, 0, 0};
    EXPECT_TRUE(room == wantRoom) << room.x << "," << room.y << "," << room.z;
    EXPECT_TRUE(items == wantItems) << items.x << "," << items.y << "," << items.z;
}

// Views run to the left, pages to the right, 2500 apart. STAGE033 is 32 steps along, at -80000;
// ITEM3_2 follows the six pages of items 1 and 2 and one of its own, so 7 × 2500 = 17500. The
// operation doubles as the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Moves, PanelOps,
                         ::testing::Values(PanelCase{"STAGE001", 0, 0}, PanelCase{"STAGE002", -2500, 0},
                                           PanelCase{"STAGE033", -80000, 0}, PanelCase{"STAGE120", -297500, 0},
                                           PanelCase{"ITEM1_1", 0, 0}, PanelCase{"ITEM3_2", 0, 17500},
                                           PanelCase{"ITEM8_4", 0, 60000}, PanelCase{"ITEM10_5", 0, 82500}),
                         [](const auto& p) { return std::string(p.param.op); });

TEST(Panels, EveryPageOfTheTableHasItsPlace) {
    // The close-up pages as the table lays them out: name and the panel's x.
    const std::pair<const char*, float> table[] = {
        {"ITEM1_1", 0},      {"ITEM1_2", 2500},   {"ITEM1_3", 5000},   {"ITEM2_1", 7500},   {"ITEM2_2", 10000},
        {"ITEM2_3", 12500},  {"ITEM3_1", 15000},  {"ITEM3_2", 17500},  {"ITEM3_3", 20000},  {"ITEM4_1", 22500},
        {"ITEM4_2", 25000},  {"ITEM4_3", 27500},  {"ITEM5_1", 30000},  {"ITEM5_2", 32500},  {"ITEM5_3", 35000},
        {"ITEM6_1", 37500},  {"ITEM6_2", 40000},  {"ITEM6_3", 42500},  {"ITEM7_1", 45000},  {"ITEM7_2", 47500},
        {"ITEM7_3", 50000},  {"ITEM8_1", 52500},  {"ITEM8_2", 55000},  {"ITEM8_3", 57500},  {"ITEM8_4", 60000},
        {"ITEM9_1", 62500},  {"ITEM9_2", 65000},  {"ITEM9_3", 67500},  {"ITEM9_4", 70000},  {"ITEM10_1", 72500},
        {"ITEM10_2", 75000}, {"ITEM10_3", 77500}, {"ITEM10_4", 80000}, {"ITEM10_5", 82500},
    };
    // Both owners of the page operations put each page where the table says.
    test::Game engine("room");
    ASSERT_TRUE(engine->LoadScene("room"));
    engine.Frames(1);
    kh::Object& items = engine.Obj("Room/PanelItems");
    for (const char* owner : {"Moves", "MoveAboutItems"}) {
        for (const auto& [page, x] : table) {
            // Set afresh before every call, so that no page passes on the position left by the one
            // before, and ITEM1_1, whose place is 0, must really move the panel.
            items.SetLocalPosition({-1, 3, 4});
            engine.Call(std::string(owner) + "." + page);
            EXPECT_TRUE(items.LocalPosition() == (kh::Vec3{x, 0, 0})) << owner << "." << page << " at " << items.LocalPosition().x;
        }
        // No page beyond the table.
        EXPECT_EQ(engine->Types().Find(owner)->Handler("ITEM10_6"), nullptr) << owner;
        // A gap inside the table counts too: item 7 ends at its third page, and the next place,
        // 52500, belongs to ITEM8_1.
        EXPECT_EQ(engine->Types().Find(owner)->Handler("ITEM7_4"), nullptr) << owner;
    }
}

TEST(SceneSingleton, TwoEnginesEachFindTheirOwn) {
    test::Game first("screens", "room");
    FlagManager* firsts = &FlagManager::Instance();
    first.Flags()[5] = true;
    // The first engine is still alive here, so its store's address cannot be reused and the
    // pointer comparison means something. A remembered pointer would still be valid, and would
    // show up only as the wrong store, with flag 5 raised.
    test::Game second("screens", "room");
    EXPECT_NE(&FlagManager::Instance(), firsts) << "the one remembered belongs to the first engine";
    EXPECT_EQ(&FlagManager::Instance(), &second.Find<FlagManager>());
    EXPECT_FALSE(FlagManager::Instance().flags[5]);
}

}  // namespace
