// The controls the engine draws and drives itself, on a memory surface: the slider,
// the drop-down's list over the scene, and the advertising placeholders with the
// taps they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "adsim/AdCommands.h"
#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/render/SoftwareCanvas.h"
#include "platform/Runtime.h"
#include "tests/engine/render/TestWidgets.h"
#include "tests/support/FrameTime.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = KEYHOLE_FIXTURES "/render";

struct Rgb {
    int r, g, b;
};

// At 540 x 960 a canvas point (x, y) lands on pixel ((x + 540) / 2, (960 - y) / 2).
struct Widgets {
    kh::Engine engine{kh::EngineOptions{.contentDir = kFixtures.string()}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    std::unique_ptr<kh::SoftwareCanvas> canvas;

    explicit Widgets(const std::string& scene) {
        HalfFade::Bind(engine.Types());
        Recorder::Bind(engine.Types());
        ValueLog::Bind(engine.Types());
        EXPECT_EQ(engine.LoadScene(scene).Message(), "");
        engine.Frame(test::kFrameTime);
        canvas =
            std::make_unique<kh::SoftwareCanvas>(540, 960, kh::RendererOptions{.contentDir = kFixtures}, engine.Log());
        EXPECT_TRUE(canvas->Ok());
    }
    kh::Pointer& pointer() { return engine.GetPointer(); }
    // Runs `fn` in the input phase of one frame, as the window does.
    template <class F>
    void Input(F fn) {
        engine.QueueInput(fn);
        engine.Frame(test::kFrameTime);
    }
    void Tap(float x, float y) {
        Input([this, x, y] { pointer().Tap({x, y}); });
    }
    void Drag(kh::Vec2 from, kh::Vec2 to) {
        Input([this, from] { pointer().Press(from); });
        Input([this, from, to] { pointer().Move({(from.x + to.x) / 2, (from.y + to.y) / 2}); });
        Input([this, to] {
            pointer().Move(to);
            pointer().Release(to);
        });
    }
    // The pixel over canvas point (x, y) of a fresh drawing.
    Rgb At(float x, float y) {
        canvas->Draw(engine);
        std::uint32_t p = canvas->Pixel(int((x + 540) / 2), int((960 - y) / 2));
        return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
    }
    // Dark pixels in a canvas rect (text ink on a light ground).
    int Ink(float x, float y, float w, float h) {
        canvas->Draw(engine);
        int n = 0;
        for (int py = int((960 - y - h) / 2); py < int((960 - y) / 2); ++py)
            for (int px = int((x + 540) / 2); px < int((x + w + 540) / 2); ++px)
                n += (canvas->Pixel(px, py) >> 24) < 100;
        return n;
    }
};

void ExpectColour(Rgb got, Rgb want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 4) << where;
    EXPECT_NEAR(got.g, want.g, 4) << where;
    EXPECT_NEAR(got.b, want.b, 4) << where;
}

constexpr Rgb kFill{41, 128, 235}, kTrack{184, 184, 189}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0},
    kGreen{0, 255, 0}, kSelected{199, 222, 255}, kStripe{242, 242, 245}, kBanner{219, 219, 214}, kCover{26, 26, 31};

// The slider "Volume" spans canvas x -400..400 at y 200; its track runs -380..380.
TEST(Widgets, SliderFillsToItsValueAndFollowsADrag) {
    Widgets w("widgets");
    ExpectColour(w.At(-300, 200), kFill, "fill left of the value");
    ExpectColour(w.At(-190, 200), kWhite, "handle at a quarter");
    ExpectColour(w.At(100, 200), kTrack, "track right of the value");
    ExpectColour(w.At(100, 230), kBlack, "above the track");

    auto* slider = kh::Scenes::FindComponent<kh::Slider>();
    auto* log = kh::Scenes::FindComponent<ValueLog>();
    w.Drag({-190, 200}, {190, 200});
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    ASSERT_FALSE(log->values.empty());
    EXPECT_FLOAT_EQ(log->values.back(), 0.75f);
    ExpectColour(w.At(100, 200), kFill, "fill follows the drag");

    // A tap on the track jumps there; beyond its ends it stops at the range.
    w.Tap(0, 200);
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    w.Tap(395, 200);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    const auto heard = log->values.size();
    w.Tap(500, 200);  // beside the slider
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_EQ(log->values.size(), heard);
}

// The drop-down "Choice" spans x -400..400, y 645..755; its list opens below it in
// rows of 110: row i spans y 535 - 110 i .. 645 - 110 i, scrolled up by the scroll.
TEST(Widgets, DropdownListOpensOverTheSceneScrollsAndChooses) {
    Widgets w("widgets");
    auto* dd = kh::Scenes::FindComponent<kh::Dropdown>();
    auto* rec = kh::Scenes::FindComponent<Recorder>();
    std::vector<kh::Dropdown::OptionData> options;
    for (int i = 0; i < 30; ++i)
        options.push_back({"Option " + std::to_string(i), kh::Sprite{i % 2 ? "green.png" : "red.svg"}});
    dd->AddOptions(options);

    w.Tap(0, 700);
    auto list = w.pointer().OpenList();
    ASSERT_TRUE(list);
    EXPECT_EQ(w.pointer().OpenDropdown(), dd);
    struct Case {
        const char* what;
        float x, y;
        Rgb want;
    } open[] = {
        {"row 0 picture", -326, 590, kRed},        {"row 1 picture", -326, 480, kGreen},
        {"the selected row", 350, 590, kSelected}, {"an odd row's stripe", 350, 480, kStripe},
        {"over the switch", 100, -600, kStripe},   {"over the slider", 100, 200, kWhite},
    };
    for (const Case& c : open) ExpectColour(w.At(c.x, c.y), c.want, c.what);
    EXPECT_GT(w.Ink(-253, 570, 200, 40), 20) << "row 0's text";

    // A notch towards the player moves three rows, as desktop lists do: row 3 comes
    // to the top; a drag up scrolls on.
    w.Input([&] { w.pointer().Wheel(-1); });
    EXPECT_FLOAT_EQ(w.pointer().OpenList()->scroll, 330);
    ExpectColour(w.At(-326, 590), kGreen, "row 3 at the top");
    w.Drag({0, 0}, {0, 220});
    EXPECT_FLOAT_EQ(w.pointer().OpenList()->scroll, 550);
    EXPECT_TRUE(w.pointer().OpenList()) << "a drag chooses nothing";
    EXPECT_EQ(dd->value, 0);
    w.Input([&] { w.pointer().Wheel(100); });
    EXPECT_FLOAT_EQ(w.pointer().OpenList()->scroll, 0) << "scrolled back no further than the first row";
    w.Input([&] { w.pointer().Wheel(-100); });
    EXPECT_FLOAT_EQ(w.pointer().OpenList()->scroll, w.pointer().OpenList()->maxScroll);
    EXPECT_GT(w.Ink(-253, -930, 200, 40), 20) << "the last row's text";

    // A tap on a row over the switch chooses it; the switch hears nothing.
    const int row = *w.pointer().OpenList()->RowAt(100, -600);
    w.Tap(100, -600);
    EXPECT_EQ(dd->value, row);
    EXPECT_FALSE(w.pointer().OpenList());
    EXPECT_EQ(rec->taps, 0);
    EXPECT_EQ(dd->captionText->text, "Option " + std::to_string(row));
    ExpectColour(w.At(0, -600), kRed, "the switch shows again");

    // Opened again it shows the chosen row; a tap outside closes it and does nothing else.
    w.Tap(0, 700);
    ASSERT_TRUE(w.pointer().OpenList());
    const auto reopened = *w.pointer().OpenList();
    EXPECT_TRUE(reopened.box.Contains(0, reopened.Row(row).y + 55)) << "the chosen row is in view";
    w.Tap(0, 700);
    EXPECT_FALSE(w.pointer().OpenList()) << "the caption closes its own list";
    w.Tap(0, 700);
    w.Tap(450, 0);
    EXPECT_FALSE(w.pointer().OpenList());
    EXPECT_EQ(dd->value, row);
    w.Tap(0, -600);
    EXPECT_EQ(rec->taps, 1) << "with the list closed the switch hears taps again";
    EXPECT_TRUE(w.engine.Log().All().empty()) << w.engine.Log().All().front();
}

// A name too long for the box keeps to one line in the caption and in its row: the
// font shrinks, then the end gives way to an ellipsis; a short one keeps its size.
TEST(Widgets, DropdownNamesKeepToOneLine) {
    Widgets w("widgets");
    auto* dd = kh::Scenes::FindComponent<kh::Dropdown>();
    std::string longName;
    for (int i = 0; i < 8; ++i) longName += "Islands of the South ";
    dd->AddOptions({{longName, kh::Sprite{}}, {"Peru", kh::Sprite{}}});
    w.engine.Frame(test::kFrameTime);
    // The caption label spans x -260..380, y 650..750 of the box at y 645..755 (its
    // arrow lies at x 341..374, its outline on its edges).
    EXPECT_GT(w.Ink(-260, 650, 640, 100), 100) << "the caption's text";
    EXPECT_EQ(w.Ink(-260, 725, 640, 20), 0) << "a second line above";
    EXPECT_EQ(w.Ink(-260, 655, 640, 20), 0) << "a second line below";
    EXPECT_GT(w.Ink(250, 680, 80, 40), 10) << "the line runs on to the label's end";
    EXPECT_EQ(w.Ink(382, 655, 12, 90), 0) << "past the label";

    w.Tap(0, 700);
    ASSERT_TRUE(w.pointer().OpenList());
    // Row 0 spans y 535..645, its text x -376..376.
    EXPECT_GT(w.Ink(-376, 570, 752, 40), 100) << "row 0's text";
    EXPECT_EQ(w.Ink(-390, 620, 780, 20), 0) << "a second line in row 0";
    EXPECT_EQ(w.Ink(-390, 540, 780, 20), 0) << "row 0 spills below";
    // Row 1 ("Peru") at full size: its letters are taller than the shrunk ones.
    const int tall = w.Ink(-376, 455, 200, 10) + w.Ink(-376, 495, 200, 10);
    EXPECT_GT(tall, 0) << "a short name is not shrunk";
}

TEST(Widgets, DropdownListOpensWhereTheRoomIs) {
    Widgets w("widgets");
    auto* dd = kh::Scenes::FindComponent<kh::Dropdown>();
    kh::Object& box = dd->Owner();
    struct Case {
        const char* what;
        float y;
        int options;
        kh::Rect want;
    } cases[] = {
        {"a short list fits below", 700, 3, {-400, 315, 800, 330}},
        {"a long one fills the room below", 700, 30, {-400, -940, 800, 1585}},
        {"near the bottom it opens above", -800, 30, {-400, -745, 800, 1685}},
        {"a short one near the bottom still opens above", -800, 3, {-400, -745, 800, 330}},
    };
    for (const Case& c : cases) {
        dd->ClearOptions();
        dd->AddOptions(std::vector<kh::Dropdown::OptionData>(static_cast<std::size_t>(c.options), {"x", {}}));
        box.SetWorldPosition({0, c.y, 0});
        const kh::Rect got = kh::DropdownList::Of(*dd, 0).box;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(got.h, c.want.h) << c.what;
    }
    // Opened above, the rows still run top-down; above the last there is none.
    w.Tap(0, -800);
    ASSERT_TRUE(w.pointer().OpenList());
    EXPECT_EQ(w.pointer().OpenList()->RowAt(0, -470), 0);
    EXPECT_EQ(w.pointer().OpenList()->RowAt(0, -700), 2);
    EXPECT_EQ(w.pointer().OpenList()->RowAt(0, -300), std::nullopt);
    w.Tap(0, -300);
    EXPECT_EQ(dd->value, 0);
    EXPECT_FALSE(w.pointer().OpenList());
}

// The switch of "button" is a red 400 x 400 square in the middle.
TEST(Widgets, BannerStripAndCoverWithItsCloseControl) {
    Widgets w("button");
    auto* rec = kh::Scenes::FindComponent<Recorder>();
    kh::AdNetwork& ads = kh::SimulatedAds(w.engine);
    ads.SetLatency(0);
    auto banner = ads.CreateBanner("unit-b", kh::AdPosition::Bottom);
    banner->LoadAd({});
    w.engine.Frame(test::kFrameTime);
    ExpectColour(w.At(0, -950), kBanner, "bottom strip");
    ExpectColour(w.At(0, -812), {77, 77, 82}, "the strip's rule towards the game");
    ExpectColour(w.At(0, -780), kBlack, "above the strip");
    EXPECT_GT(w.Ink(-100, -905, 200, 60), 20) << "its label";
    banner->Hide();
    ExpectColour(w.At(0, -950), kBlack, "a hidden banner draws nothing");
    banner->Show();

    auto cover = ads.CreateInterstitial("unit-i");
    cover->LoadAd({});
    w.engine.Frame(test::kFrameTime);
    cover->Show();
    ads.TakeEvents();
    const kh::Rect close = kh::CoverCloseRect();
    struct Case {
        const char* what;
        float x, y;
        Rgb want;
    } covered[] = {
        {"over the switch", 150, 150, kCover},
        {"over the banner", 0, -950, kCover},
        {"close control", close.x + 6, close.y + 6, {230, 230, 230}},
        {"its cross", close.x + close.w / 2, close.y + close.h / 2, kCover},
    };
    for (const Case& c : covered) ExpectColour(w.At(c.x, c.y), c.want, c.what);

    // While it covers the screen only its close control answers.
    for (kh::Vec2 at : {kh::Vec2{0, 0}, kh::Vec2{0, -950}, kh::Vec2{close.x - 10, close.y + 60}}) {
        w.Tap(at.x, at.y);
        EXPECT_EQ(rec->taps, 0);
        EXPECT_TRUE(ads.Screen().cover);
    }
    w.Tap(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(ads.Screen().cover);
    auto events = ads.TakeEvents();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](auto& e) { return e.op == "closed"; }));
    ExpectColour(w.At(150, 150), kRed, "the switch shows again");
    w.Tap(0, 0);
    EXPECT_EQ(rec->taps, 1);

    // A video covers and closes the same way.
    ads.SetVideoReady(true);
    ads.ShowVideo();
    ExpectColour(w.At(150, 150), kCover, "video cover");
    w.Tap(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(ads.Screen().cover);
}

}  // namespace
