// The shared drawing code on a memory surface: pictures, colours, text in three
// scripts, the GUI pass, culling and the bounded picture cache.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/TestWidgets.h"
#include "tests/support/FrameTime.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = KEYHOLE_FIXTURES "/render";

struct Rgba {
    int r, g, b, a;
};
Rgba Split(std::uint32_t p) {
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

void ExpectNear(std::uint32_t pixel, Rgba want, int tolerance, const char* where) {
    Rgba got = Split(pixel);
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// An engine on fixture content with the test widgets registered, scene loaded and
// one frame run (so set-ups and the GUI pass have happened).
struct Scene {
    kh::Engine engine;
    kh::CurrentEngine engineScope{engine};
    explicit Scene(const std::string& name, fs::path content = kFixtures)
        : engine(kh::EngineOptions{.contentDir = content.string()}, kh::DesktopServices()) {
        HalfFade::Bind(engine.Types());
        Recorder::Bind(engine.Types());
        EXPECT_EQ(engine.LoadScene(name).Message(), "");
        engine.Frame(test::kFrameTime);
    }
};

struct Shot {
    kh::SoftwareCanvas canvas;
    Shot(Scene& s, std::size_t budget = 32u << 20)
        : canvas(540, 960, kh::RendererOptions{.contentDir = kFixtures, .textureBudget = budget}, s.engine.Log()) {
        EXPECT_TRUE(canvas.Ok());
        canvas.Draw(s.engine);
    }
};

TEST(Renderer, PicturesAndColoursInTreeOrder) {
    Scene s("picture");
    Shot shot(s);
    // canvas (x, y) lands on pixel ((x + 540) / 2, (960 - y) / 2) at 540 x 960
    struct Case {
        const char* what;
        int x, y;
        Rgba want;
    } cases[] = {
        {"svg rasterised", 135, 240, {255, 0, 0, 255}},
        {"png scaled", 405, 240, {0, 255, 0, 255}},
        {"half-transparent white over blue", 270, 720, {128, 128, 255, 255}},
        {"inactive object not drawn", 135, 720, {0, 0, 255, 255}},
        {"disabled image not drawn", 405, 720, {0, 0, 255, 255}},
        {"backdrop", 20, 480, {0, 0, 255, 255}},
        {"turned square: centre", 270, 480, {255, 255, 0, 255}},
        {"turned square: a corner of its upright rect", 270 - 45, 480 - 45, {0, 0, 255, 255}},
        {"turned square: its tip", 270 + 65, 480, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) ExpectNear(shot.canvas.Pixel(c.x, c.y), c.want, 3, c.what);
    EXPECT_TRUE(s.engine.Log().All().empty());
}

TEST(Renderer, OffScreenObjectsCostNothing) {
    Scene s("picture");
    Shot shot(s);
    const auto& stats = shot.canvas.Drawer()->Stats();
    EXPECT_EQ(stats.culled, 1);
    EXPECT_EQ(stats.pictureLoads, 2u);  // red.svg and green.png; never.svg is off screen
    EXPECT_FALSE(shot.canvas.Drawer()->Cache().Contains("P|never.svg@540x960"));
}

TEST(Renderer, LetterboxesTheCanvasInAWideOutput) {
    Scene s("picture");
    // 960 x 960: the canvas is 540 wide in the middle, black bars either side.
    kh::SoftwareCanvas wide(960, 960, kh::RendererOptions{.contentDir = kFixtures}, s.engine.Log());
    wide.Draw(s.engine);
    ExpectNear(wide.Pixel(100, 480), {0, 0, 0, 255}, 0, "left bar");
    ExpectNear(wide.Pixel(860, 480), {0, 0, 0, 255}, 0, "right bar");
    ExpectNear(wide.Pixel(210 + 135, 240), {255, 0, 0, 255}, 3, "svg shifted by the bar");
}

TEST(Renderer, NothingStaleShowsWhenTheFirstOpaqueRectShrinks) {
    Scene s("picture");
    Shot shot(s);  // the full-screen backdrop covered everything: the clear was skipped
    kh::Object* backdrop = s.engine.GetWorld().FindActive("Backdrop");
    backdrop->SetSize({540, 960});
    shot.canvas.Draw(s.engine);
    ExpectNear(shot.canvas.Pixel(20, 20), {0, 0, 0, 255}, 0, "uncovered corner cleared");
    ExpectNear(shot.canvas.Pixel(300, 580), {0, 0, 255, 255}, 0, "shrunk backdrop");
    ExpectNear(shot.canvas.Pixel(270 + 136, 480), {0, 0, 0, 255}, 0, "just outside its edge");
}

// Ink (dark pixels) of one band of the text fixture, as a bitmap.
std::vector<bool> Ink(const kh::SoftwareCanvas& c, int x0, int y0, int w, int h) {
    std::vector<bool> ink;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) ink.push_back(Split(c.Pixel(x, y)).r < 128);
    return ink;
}

int Count(const std::vector<bool>& v) {
    return int(std::count(v.begin(), v.end(), true));
}
int Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(Renderer, TextInLatinJapaneseAndKorean) {
    Scene s("text");
    Shot shot(s);
    ASSERT_TRUE(s.engine.Log().All().empty()) << s.engine.Log().All().front();
    // Bands: Latin across the top; Japanese and Korean pairs side by side below.
    auto latin = Ink(shot.canvas, 20, 30, 500, 60);
    auto jaA = Ink(shot.canvas, 20, 230, 240, 60), jaB = Ink(shot.canvas, 290, 230, 240, 60);
    auto koA = Ink(shot.canvas, 20, 430, 240, 60), koB = Ink(shot.canvas, 290, 430, 240, 60);
    for (auto* band : {&latin, &jaA, &jaB, &koA, &koB}) EXPECT_GT(Count(*band), 300);
    // Missing glyphs would draw the same box for every character.
    EXPECT_GT(Differ(jaA, jaB), 300);
    EXPECT_GT(Differ(koA, koB), 300);
    // Left- and right-aligned labels keep to their side of the 500-pixel-wide rect.
    EXPECT_GT(Count(Ink(shot.canvas, 20, 650, 100, 60)), 50);
    EXPECT_EQ(Count(Ink(shot.canvas, 420, 650, 100, 60)), 0);
    EXPECT_EQ(Count(Ink(shot.canvas, 20, 750, 100, 60)), 0);
    EXPECT_GT(Count(Ink(shot.canvas, 420, 750, 100, 60)), 50);
    EXPECT_EQ(Count(Ink(shot.canvas, 0, 850, 540, 110)), 0) << "ink below the labels";
    // Drawing again reuses the rendered labels.
    auto renders = shot.canvas.Drawer()->Stats().textRenders;
    shot.canvas.Draw(s.engine);
    EXPECT_EQ(shot.canvas.Drawer()->Stats().textRenders, renders);
}

TEST(Renderer, GuiPassDrawsTheFadeAtHalfOpacityOverEverything) {
    Scene s("fade");
    Shot shot(s);
    ASSERT_EQ(s.engine.GuiDraws().size(), 1u);
    for (auto [x, y] : {std::pair{0, 0}, {270, 480}, {539, 959}})
        ExpectNear(shot.canvas.Pixel(x, y), {128, 128, 128, 255}, 3, "fade");
}

TEST(TextureCache, EvictsTheLeastRecentlyUsedWithinItsBudget) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r);
    {
        kh::TextureCache cache(300);
        auto make = [&] { return SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2); };
        cache.Insert("a", make(), 100);
        cache.Insert("b", make(), 100);
        cache.Insert("c", make(), 100);
        EXPECT_TRUE(cache.Find("a"));  // a is now the most recent; b the oldest
        cache.Insert("d", make(), 100);
        EXPECT_FALSE(cache.Contains("b"));
        for (const char* k : {"a", "c", "d"}) EXPECT_TRUE(cache.Contains(k)) << k;
        EXPECT_EQ(cache.Bytes(), 300u);
        // One entry bigger than the whole budget still stays: it is about to be drawn.
        cache.Insert("huge", make(), 1000);
        EXPECT_TRUE(cache.Contains("huge"));
        EXPECT_EQ(cache.Size(), 1u);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// 120 distinct full-screen views side by side on a panel, as in the room.
fs::path WriteRoom() {
    fs::path dir = fs::temp_directory_path() / ("keyhole-room-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "pictures");
    std::ostringstream views;
    for (int i = 0; i < 120; ++i) {
        std::ofstream(dir / "pictures" / ("v" + std::to_string(i) + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#"
            << std::hex << (0x100000 + i * 0x1111) << std::dec << "'/></svg>";
        views << (i ? "," : "") << R"({"name":"V)" << i << R"(","position":[)" << 2500 * i
              << R"(,0],"size":[1080,1920],"components":[{"type":"Image","sprite":"v)" << i << R"(.svg"}]})";
    }
    std::ofstream(dir / "scenes" / "room.json")
        << R"({"objects":[{"name":"PanelRooms","children":[)" << views.str() << "]}]}";
    return dir;
}

TEST(Renderer, MemoryFollowsTheScreenNotTheNumberOfPictures) {
    fs::path room = WriteRoom();
    {
        Scene s("room", room);
        const std::size_t budget = 3 * 540 * 960 * 4;  // three views' worth
        kh::SoftwareCanvas canvas(540, 960, kh::RendererOptions{.contentDir = room, .textureBudget = budget},
                                  s.engine.Log());
        kh::Object* panel = s.engine.GetWorld().FindActive("PanelRooms");
        ASSERT_TRUE(panel);
        for (int i = 0; i < 120; ++i) {
            panel->SetLocalPosition({-2500.0f * float(i), 0, 0});
            canvas.Draw(s.engine);
            ASSERT_LE(canvas.Drawer()->Cache().Bytes(), budget);
            ASSERT_EQ(canvas.Drawer()->Stats().drawn, 1) << "view " << i;
        }
        EXPECT_EQ(canvas.Drawer()->Stats().pictureLoads, 120u);
        // Going back to a recent view needs no new raster; an old one does.
        panel->SetLocalPosition({-2500.0f * 119, 0, 0});
        canvas.Draw(s.engine);
        EXPECT_EQ(canvas.Drawer()->Stats().pictureLoads, 120u);
        panel->SetLocalPosition({0, 0, 0});
        canvas.Draw(s.engine);
        EXPECT_EQ(canvas.Drawer()->Stats().pictureLoads, 121u);
    }
    fs::remove_all(room);
}

TEST(Renderer, AMissingPictureIsReportedOnceAndDrawsNothing) {
    Scene s("picture");
    Shot shot(s);
    fs::path copy = fs::temp_directory_path() / ("keyhole-missing-" + std::to_string(::getpid()));
    fs::copy(kFixtures, copy, fs::copy_options::recursive);
    fs::remove(copy / "pictures" / "red.svg");  // gone after the scene was checked
    kh::SoftwareCanvas canvas(540, 960, kh::RendererOptions{.contentDir = copy}, s.engine.Log());
    canvas.Draw(s.engine);
    canvas.Draw(s.engine);
    auto log = s.engine.Log().TakeNew();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("red.svg"), std::string::npos);
    ExpectNear(canvas.Pixel(135, 240), {0, 0, 255, 255}, 0, "backdrop shows through");
    fs::remove_all(copy);
}

// The driver's screenshot: the same drawing written as PNG.
TEST(DriverScreenshot, WritesThePngOfTheCurrentFrame) {
    Scene s("picture");
    const fs::path png = fs::temp_directory_path() / ("keyhole-shot-" + std::to_string(::getpid()) + ".png");
    std::ostringstream out, err;
    kh::Driver driver(s.engine, test::kFrameTime, out, err);
    std::istringstream script("screenshot " + png.string() + "\n");
    ASSERT_EQ(driver.Run(script), 0) << err.str();
    EXPECT_EQ(out.str(), "{\"screenshot\":\"" + png.string() + "\"}\n");
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_TRUE(img) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 960);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 240 * rgba->pitch + 135 * 4;
    EXPECT_GT(p[0], 250);
    EXPECT_LT(p[1], 5);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
    fs::remove(png);

    std::istringstream bad("screenshot /nonexistent-dir/x.png\n");
    EXPECT_EQ(driver.Run(bad), 2);
    EXPECT_NE(err.str().find("error: line 1: screenshot: cannot write"), std::string::npos) << err.str();
}

}  // namespace
