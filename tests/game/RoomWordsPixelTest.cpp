// What a player sees of the room's words, drawn by the screenshot's own code at
// 540 x 960: a caption over the room, an item's name on its close-up page and the
// hint panel with its levels revealed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/SoftwareCanvas.h"
#include "game/room/HintWindow.h"
#include "platform/Ui.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// The shipped room1 after the story and how to play are closed, drawn at 540 x 960.
class Screen : public test::Game {
public:
    Screen() : Game(KEYHOLE_CONTENT_DIR, "room1") {
        canvas_ = std::make_unique<kh::SoftwareCanvas>(540, 960, kh::RendererOptions{.contentDir = KEYHOLE_CONTENT_DIR},
                                                       Engine().Log());
        EXPECT_TRUE(canvas_->Ok());
        Tap("StoryClose", TapAs::Call);
        Tap("HowtoClose", TapAs::Call);
        Wait(3.5);
    }
    // Pixels of a canvas rect (x, y of its lower left corner) that pass `test`, as a
    // fraction; the frame is drawn afresh and written to `png` for a look.
    double Share(float x, float y, float w, float h, const std::function<bool(int, int, int)>& test,
                 const std::string& png = "") {
        canvas_->Draw(Engine());
        if (!png.empty()) (void)canvas_->SavePng(::testing::TempDir() + png);
        int n = 0, all = 0;
        for (int py = int((960 - y - h) / 2); py < int((960 - y) / 2); ++py)
            for (int px = int((x + 540) / 2); px < int((x + w + 540) / 2); ++px, ++all) {
                std::uint32_t p = canvas_->Pixel(px, py);
                n += test(int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255));
            }
        return all ? double(n) / all : 0;
    }

private:
    std::unique_ptr<kh::SoftwareCanvas> canvas_;
};

constexpr auto kCall = test::Game::TapAs::Call;

bool Dark(int r, int g, int b) {
    return r < 60 && g < 60 && b < 60;
}
bool Light(int r, int g, int b) {
    return r > 190 && g > 180 && b > 160;
}
// The half-seen cream of the step-back chevron over wood.
bool Pale(int r, int g, int b) {
    return r > 170 && g > 150 && b > 120;
}

}  // namespace

TEST(RoomWordsOnScreen, ACaptionLiesOverTheRoomAboveTheBar) {
    Screen s;
    s.Call("Moves.STAGE050");
    // The caption's band, and the item bar below it.
    auto band = [&](auto test, const char* png = "") { return s.Share(-480, -400, 960, 110, test, png); };
    // The step-back chevron below the strip.
    auto chevron = [&] { return s.Share(-100, -545, 200, 90, Pale); };
    const double darkBefore = band(Dark), chevronBefore = chevron();
    s.Tap("v050_handle", kCall);
    EXPECT_GT(band(Dark, "keyhole_words_caption.png"), 0.6) << "the strip";
    EXPECT_GT(band(Light), 0.01) << "its words";
    EXPECT_LT(darkBefore, 0.3);
    const double barLight = s.Share(-540, -810, 1080, 180, Light);
    EXPECT_LT(barLight, 0.01) << "the bar stays clear";
    EXPECT_GT(chevronBefore, 0.02);
    EXPECT_NEAR(chevron(), chevronBefore, 0.005) << "the way back stays in sight";
    s.Wait(2);
    EXPECT_NEAR(band(Dark), darkBefore, 0.02) << "gone after its time";
}

TEST(RoomWordsOnScreen, AClosedUpItemShowsItsName) {
    Screen s;
    s.Tap("v010_cloth", kCall);  // takes the cloth and opens its first page
    s.Wait(2);
    auto name = [&](const char* png = "") { return s.Share(-390, 680, 780, 100, Light, png); };
    const double shown = name("keyhole_words_page_name.png");
    EXPECT_GT(shown, 0.008);
    auto found = s.Engine().GetWorld().FindAllActive("ITEM6_1Name");
    ASSERT_EQ(found.size(), 1u);
    found.front()->SetActive(false);
    EXPECT_LT(name(), shown / 10) << "the light pixels there are the name's";
}

TEST(RoomWordsOnScreen, TheHintPanelShowsMoreWithEachLevel) {
    Screen s;
    s.Call("MovesWindow.HINTOpen");
    s.Wait(1.2);
    auto ink = [&](const char* png = "") {
        return s.Share(
            -440, -10, 880, 560, [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; }, png);
    };
    const double one = ink("keyhole_words_hint_1.png");
    EXPECT_GT(one, 0.005);
    s.Call("HintWindow.More");
    s.Call("HintWindow.More");
    const double three = ink("keyhole_words_hint_3.png");
    EXPECT_GT(three, one * 2) << "three levels of words where there was one";
}
