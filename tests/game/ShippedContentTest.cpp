// The shipped scenes: each loads with no fault, every label has its Japanese and
// Korean text, and the room's pictures sit where the view and page operations
// look for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/scenes/TextLocalizer.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

class ShippedScene : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedScene, LoadsAndEveryLabelHasItsTranslations) {
    test::Game engine(KEYHOLE_CONTENT_DIR);
    ASSERT_EQ(engine->LoadScene(GetParam()).Message(), "");

    // The labels as the scene gives them, before any set-up fills one in.
    int labels = 0;
    engine.World().ForEachObject([&](kh::Object& o) {
        const auto* text = o.GetComponent<kh::Text>();
        // Labels the game fills in itself (the country's name) start empty.
        if (!text || text->text.empty()) return;
        ++labels;
        const auto* words = o.GetComponent<TextLocalizer>();
        ASSERT_NE(words, nullptr) << o.Path() << " \"" << text->text << "\" has no TextLocalizer";
        EXPECT_FALSE(words->JapaneseText.empty()) << o.Path();
        EXPECT_FALSE(words->koreanText.empty()) << o.Path();
    });
    EXPECT_GT(labels, 0);

    engine.Frames(2);
    EXPECT_EQ(engine.Log(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedScene, ::testing::Values("splash", "gdpr", "title", "room1", "ending1"));

TEST(ShippedRoom, EveryViewAndPageSitsWhereItsOperationShowsIt) {
    test::Game engine(KEYHOLE_CONTENT_DIR);
    ASSERT_TRUE(engine->LoadScene("room1"));
    auto find = [&](const std::string& path) -> kh::Object* {
        auto found = engine.World().FindAllActive(path);
        return found.size() == 1 ? found.front() : nullptr;
    };
    for (int n = 1; n <= 120; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "V%03d", n);
        kh::Object* view = find(std::string("Room/Frame/PanelRooms/") + name);
        ASSERT_NE(view, nullptr) << name;
        // The room panel at -2500 (n - 1) brings view n to the frame's centre.
        EXPECT_FLOAT_EQ(view->LocalPosition().x, 2500.0f * static_cast<float>(n - 1)) << name;
        const auto* picture = view->GetComponent<kh::Image>();
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->sprite.path.empty()) << name;
    }
    const int pages[] = {3, 3, 3, 3, 3, 3, 3, 4, 4, 5};
    int index = 0;
    for (int item = 1; item <= 10; ++item)
        for (int page = 1; page <= pages[item - 1]; ++page, ++index) {
            std::string name = "ITEM" + std::to_string(item) + "_" + std::to_string(page);
            kh::Object* p = find("Room/Frame/PanelItems/" + name);
            ASSERT_NE(p, nullptr) << name;
            EXPECT_FLOAT_EQ(p->LocalPosition().x, -2500.0f * static_cast<float>(index)) << name;
        }
}

// Left alone, every screen comes to rest: nothing then runs until input or a due
// time, so the window can sleep instead of drawing frames nobody sees change.
class StillScene : public ::testing::TestWithParam<const char*> {};

TEST_P(StillScene, ComesToRestWhenLeftAlone) {
    test::Game game(KEYHOLE_CONTENT_DIR, GetParam());
    game.Wait(10);
    game.Frames(2);
    EXPECT_GT(game->WakeTime(), game->Now()) << GetParam() << " still runs every frame";
    game.Log();  // what the scenes logged on the way is not this test's
}

INSTANTIATE_TEST_SUITE_P(Scenes, StillScene, ::testing::Values("title", "room1", "ending1"));

}  // namespace
