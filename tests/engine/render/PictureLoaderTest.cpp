// Picture files as outside input: sizes and areas checked before decoding, only
// PNG and SVG decoded, and every refusal says why.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/SoftwareCanvas.h"
#include "platform/Runtime.h"
#include "tests/support/FrameTime.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kFlagPng = std::string(KEYHOLE_CONTENT_DIR) + "/pictures/flags/ad.png";
const std::string kFlagSvg = std::string(KEYHOLE_CONTENT_DIR) + "/pictures/flags/cw.svg";

// The start of a PNG that declares w x h pixels; nothing after its header.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    return s + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

struct PictureCase {
    const char* name;
    std::string bytes;
    bool svg;
    int w, h;
    const char* refusal;  // null: decodes
};
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

std::string NestedSvg(int levels) {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
    for (int i = 0; i < levels; ++i) s += "<g>";
    s += R"(<rect width="10" height="10" fill="red"/>)";
    for (int i = 0; i < levels; ++i) s += "</g>";
    return s + "</svg>";
}

std::string Svg(const std::string& body, const std::string& size = R"(width="100" height="100")") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size + ">" + body + "</svg>";
}
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const PictureCase kPictures[] = {
    {"ShippedPng", Read(kFlagPng), false, 0, 0, nullptr},
    {"ShippedSvg", Read(kFlagSvg), true, 64, 48, nullptr},
    {"PngDeclaringAHugeArea", PngHeader(100000, 100000), false, 0, 0, "beyond"},
    {"PngDeclaringTheLargestSizes", PngHeader(0xffffffff, 0xffffffff), false, 0, 0, "beyond"},
    {"PngWithNoWidth", PngHeader(0, 16), false, 0, 0, "beyond"},
    {"PngJustOverTheArea", PngHeader(4097, 4096), false, 0, 0, "beyond"},
    // The image library reads past the end of these without noticing, forever.
    {"TruncatedPng", Read(kFlagPng).substr(0, 60), false, 0, 0, "truncated"},
    {"PngWithoutItsEnd", Read(kFlagPng).substr(0, Read(kFlagPng).size() - 12), false, 0, 0, "truncated"},
    {"PngChunkLongerThanTheFile", PngHeader(16, 16) + std::string("\x7f\0\0\0IDAT", 8), false, 0, 0, "truncated"},
    {"PngWithTrailingBytes", Read(kFlagPng) + std::string(100, '\0'), false, 0, 0, nullptr},
    {"OtherFormatNamedPng", "BM" + std::string(200, '\x01'), false, 0, 0, "not a PNG"},
    {"GifNamedPng", "GIF89a" + std::string(100, '\0'), false, 0, 0, "not a PNG"},
    {"Empty", "", false, 0, 0, "not a PNG"},
    {"SvgShownTooLarge", Read(kFlagSvg), true, 8192, 8192, "beyond"},
    {"SvgShownAtNoSize", Read(kFlagSvg), true, 0, 10, "beyond"},
    {"SvgNestedDeeply", NestedSvg(100000), true, 32, 32, nullptr},
    {"SvgThatIsNotXml", std::string(5000, '<'), true, 32, 32, ""},
    // Small files whose rasterising runs for minutes or for ever: refused unread by the library.
    {"SvgDashFinerThanItsPath",
     Svg(R"(<path d="M0 0 L1e7 1e7" stroke="red" stroke-width="1" stroke-dasharray="0.00001 0.00001"/>)"), true, 100,
     100, "dash patterns"},
    {"SvgDashFromAStyleSheet",
     Svg(R"(<style>.d{stroke-dasharray:0.001}</style><g stroke="red"><line class="d" x2="1e5" y2="1e5"/></g>)"), true,
     100, 100, "dash patterns"},
    {"SvgDashMadeFineByAScale",
     Svg(R"svg(<g transform="translate(5) scale(1e5)"><path d="M0 0 H100" stroke="red" style="stroke-dasharray: 1e-3"/></g>)svg"),
     true, 100, 100, "dash patterns"},
    {"SvgOfTooManyPoints", Svg(R"(<polyline points=")" + Repeat("1,2 3,4 ", 30000) + R"("/>)"), true, 100, 100,
     "points"},
    {"SvgOfCrossingLines", Svg(R"(<path d="M0 0)" + Repeat(" L100 0 L0 100 L100 100 L0 0", 1500) + R"("/>)"), true, 540,
     720, "budget"},
    {"SvgOfThickCurves",
     Svg(Repeat(
         R"(<path d="M0 0 C 50 100 100 0 100 100" fill="none" stroke="red" stroke-width="50" stroke-linejoin="round"/>)",
         500)),
     true, 540, 720, "budget"},
    {"SvgOfManyLayersOverTheWholePicture", Svg(Repeat(R"(<rect width="100" height="100" fill="red"/>)", 500)), true,
     540, 720, "budget"},
    {"SvgOfManyGradientStops", Svg(Repeat(R"(<stop offset="0.5" stop-color="red"/>)", 3000)), true, 64, 64,
     "gradients and stops"},
    {"SvgOfManyStyleRulesLookedUpOften",
     Svg("<style>" + Repeat(".a{fill:red}", 2000) + "</style>" + Repeat(R"(<g class="a"/>)", 1000)), true, 64, 64,
     "style sheets"},
    {"SvgWithoutASize", Svg(R"(<rect width="10" height="10"/>)", ""), true, 64, 64, "states no size"},
    {"SvgOfANumberOutOfRange", Svg(R"(<path d="M0 0 L1e400 0" stroke="red"/>)"), true, 64, 64, "out of range"},
    // Sized by its view box alone, an outline drawn dashed at a sane scale.
    {"SvgDashedAtASaneScale",
     Svg(R"(<circle cx="50" cy="50" r="40" fill="none" stroke="red" stroke-width="4" stroke-dasharray="6 3"/>)",
         R"(viewBox="0 0 100 100")"),
     true, 200, 200, nullptr},
};

class PictureLoaderTest : public ::testing::TestWithParam<PictureCase> {
protected:
    // As the game does: SDL started around the decoding, so that what SDL keeps per
    // thread (the decoders' error text) is freed again by SDL_Quit.
    static void SetUpTestSuite() { SDL_Init(0); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_P(PictureLoaderTest, DecodesOrRefusesWithAReason) {
    const PictureCase& c = GetParam();
    const kh::Result<SDL_Surface*> decoded = kh::DecodePicture(c.bytes, c.svg, c.w, c.h);
    SDL_Surface* s = decoded.value_or(nullptr);
    const std::string why = decoded.Message();
    if (!c.refusal) {
        ASSERT_NE(s, nullptr) << why;
        if (c.svg) {  // rasterised to fit, keeping its proportions
            EXPECT_LE(s->w, c.w);
            EXPECT_LE(s->h, c.h);
            EXPECT_TRUE(s->w == c.w || s->h == c.h);
        }
    } else {
        EXPECT_EQ(s, nullptr);
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureLoaderTest, ::testing::ValuesIn(kPictures),
                         [](const auto& p) { return std::string(p.param.name); });

// A PNG of w x h pixels: the left half opaque red, the right half clear (its colour
// black), written by the image library into memory.
std::string MakePng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(s->pixels)[std::ptrdiff_t{y} * s->pitch / 4 + x] =
                x < w / 2 ? SDL_MapRGBA(s->format, 255, 0, 0, 255) : SDL_MapRGBA(s->format, 0, 0, 0, 0);
    std::string out(std::size_t{1} << 22, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

std::uint32_t PixelAt(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<std::uint32_t*>(s->pixels)[std::ptrdiff_t{y} * s->pitch / 4 + x], s->format, &r, &g, &b,
                &a);
    return std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | a;
}

// A PNG far larger than it is shown is halved down to about the size shown, once,
// instead of being kept whole (a 4096 x 4096 file of 64 KiB cost 128 MiB and more
// than the picture cache holds).
TEST(PictureLoader, APngShownSmallIsHalvedToAboutTheSizeShown) {
    SDL_Init(0);
    struct Case {
        int w, h, shownW, shownH, wantW, wantH, halvings;
    };
    for (const Case& c : {Case{2048, 2048, 200, 200, 256, 256, 3}, Case{2048, 2048, 0, 0, 2048, 2048, 0},
                          Case{16, 12, 64, 44, 16, 12, 0}, Case{4096, 16, 100, 100, 4096, 16, 0},
                          Case{1024, 512, 100, 300, 1024, 512, 0}, Case{5, 5, 1, 1, 1, 1, 3}}) {
        static std::string big = MakePng(2048, 2048);
        const std::string png = c.w == 2048 && c.h == 2048 ? big : MakePng(c.w, c.h);
        int halvings = -1;
        const kh::Result<SDL_Surface*> decoded = kh::DecodePicture(png, false, c.shownW, c.shownH, {}, &halvings);
        ASSERT_TRUE(decoded) << decoded.Message();
        SDL_Surface* s = decoded.value();
        EXPECT_EQ(s->w, c.wantW) << c.w << " x " << c.h << " shown at " << c.shownW << " x " << c.shownH;
        EXPECT_EQ(s->h, c.wantH) << c.w << " x " << c.h;
        EXPECT_EQ(halvings, c.halvings) << c.w << " x " << c.h;
        if (c.halvings && c.w >= 64) {
            // Clear pixels lend no colour: the last red column stays pure red, the first clear one clear.
            EXPECT_EQ(PixelAt(s, s->w / 2 - 1, 0), 0xff0000ffu);
            EXPECT_EQ(PixelAt(s, s->w / 2, s->h - 1) & 0xff, 0u);
        }
        SDL_FreeSurface(s);
    }
    SDL_Quit();
}

// The renderer keeps a large PNG at about the size it is drawn, and makes it again,
// sharper, only when it is drawn larger than it was kept.
TEST(PictureLoader, TheRendererKeepsALargePngAtTheSizeDrawn) {
    const auto dir = std::filesystem::temp_directory_path() / "keyhole_large_png";
    std::filesystem::create_directories(dir / "pictures");
    std::filesystem::create_directories(dir / "scenes");
    SDL_Init(0);
    std::ofstream(dir / "pictures/big.png", std::ios::binary) << MakePng(2048, 2048);
    std::ofstream(dir / "scenes/s.json")
        << R"({"objects":[{"name":"P","size":[400,400],"components":[{"type":"Image","sprite":"big.png"}]}]})";
    {
        kh::Engine engine{kh::EngineOptions{.contentDir = dir.string()}, kh::DesktopServices()};
        kh::CurrentEngine engineScope{engine};
        ASSERT_TRUE(engine.LoadScene("s"));
        engine.Frame(test::kFrameTime);
        kh::SoftwareCanvas canvas(540, 960, kh::RendererOptions{.contentDir = dir}, engine.Log());
        ASSERT_TRUE(canvas.Ok());
        const auto& cache = canvas.Drawer()->Cache();
        const auto drawAt = [&](float size) {
            kh::Scenes::FindActive("P")->SetSize({size, size});
            engine.Frame(test::kFrameTime);
            canvas.Draw(engine);
        };
        drawAt(400);  // 200 pixels
        EXPECT_EQ(cache.Bytes(), 256u * 256 * 4) << "not 2048 x 2048";
        drawAt(1600);  // 800 pixels
        EXPECT_EQ(cache.Bytes(), 1024u * 1024 * 4);
        const auto loads = canvas.Drawer()->Stats().pictureLoads;
        drawAt(400);
        EXPECT_EQ(canvas.Drawer()->Stats().pictureLoads, loads) << "the sharper copy serves the smaller size";
        EXPECT_EQ(cache.Bytes(), 1024u * 1024 * 4);
        EXPECT_TRUE(engine.Log().All().empty());
    }
    SDL_Quit();
    std::filesystem::remove_all(dir);
}

// The checks before rasterising must never refuse the game's own pictures, even
// on a screen four times the default window.
TEST(PictureLoader, EveryShippedSvgIsWithinTheBudgetAtTheLargestSize) {
    int seen = 0;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(KEYHOLE_CONTENT_DIR) + "/pictures")) {
        if (e.path().extension() != ".svg") continue;
        ++seen;
        for (const auto& [w, h] : {std::pair{16, 16}, {2160, 3840}}) {
            EXPECT_EQ(kh::EstimateSvgWork(Read(e.path().string()), w, h).Message(), "") << e.path();
        }
    }
    EXPECT_GT(seen, 100);
}

TEST(PictureLoader, FilesOverTheSizeLimitAreNotRead) {
    SDL_Init(0);
    std::string why;
    kh::PictureLimits small;
    small.maxFileBytes = 100;
    EXPECT_NE(why = kh::LoadPicture(kFlagPng, false, 0, 0, small).Message(), "");
    EXPECT_NE(why.find("larger than 100 bytes"), std::string::npos) << why;
    EXPECT_NE(why = kh::LoadPicture(std::string(KEYHOLE_CONTENT_DIR) + "/pictures/none.png", false, 0, 0).Message(),
              "");
    EXPECT_EQ(why, "cannot read the file");
    const kh::Result<SDL_Surface*> loaded = kh::LoadPicture(kFlagPng, false, 0, 0);
    ASSERT_TRUE(loaded) << loaded.Message();
    SDL_FreeSurface(loaded.value());
    SDL_Quit();
}

}  // namespace
