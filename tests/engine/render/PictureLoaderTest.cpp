// Picture files as outside input: sizes and areas checked before decoding, only
// PNG and SVG decoded, and every refusal says why.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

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
     100, "dash"},
    {"SvgDashFromAStyleSheet",
     Svg(R"(<style>.d{stroke-dasharray:0.001}</style><g stroke="red"><line class="d" x2="1e5" y2="1e5"/></g>)"), true,
     100, 100, "dash"},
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
    // Zero times ten to the 999th, not a number as the rasteriser reads it too: the fuzzer found its
    // count cast from NaN (undefined; the clang build of tools/fuzz.sh reports it).
    {"SvgOfANumberThatIsNotOne", Svg(R"(<path d="M0 0 L0e999 5" stroke="red" stroke-dasharray="2"/>)"), true, 64, 64,
     "out of range"},
    // Read by the estimate otherwise than by the rasteriser, which then ran for
    // seconds or for ever: each must be weighed as the rasteriser reads it.
    {"SvgDashFarFromTheOrigin", Svg(R"(<path d="M5000000 0 h10" stroke="red" stroke-dasharray="0.1"/>)"), true, 100,
     100, "too fine to advance"},
    {"SvgSeparatedByVerticalTabsAndFormFeeds",
     Svg("<path d=\"M0\v0" + Repeat("\vL100\v0\fL0\v100\vL100\v100\vL0\v0", 1500) + "\"/>"), true, 540, 720, "budget"},
    {"SvgDashOfMoreThanEightValues",
     Svg(R"(<line x2="100" stroke="red" stroke-dasharray=")" + Repeat("0.001 ", 8) + R"(100000"/>)"), true, 540, 720,
     "dash patterns"},
    {"SvgDashInEms", Svg(R"(<g font-size="0.001"><line x2="100" stroke="red" stroke-dasharray="1em"/></g>)"), true, 540,
     720, "dash patterns"},
    {"SvgPathWithAnUnknownCommand",
     Svg(R"(<path d="M0 0 X 1)" + Repeat(" L100 0 L0 100 L100 100 L0 0", 1500) + R"("/>)"), true, 540, 720, "budget"},
    {"SvgPathWithALoneSign", Svg(R"(<path d="M0 0 -)" + Repeat(" L100 0 L0 100 L100 100 L0 0", 1500) + R"("/>)"), true,
     540, 720, "budget"},
    // The rasteriser keeps a number's first 63 characters: here, without its exponent.
    {"SvgNumberOverSixtyThreeCharacters",
     Svg(R"(<line x2="100" stroke="red" stroke-dasharray=")" + std::string(56, '0') + R"(0.00001e5"/>)"), true, 540,
     720, "dash"},
    {"SvgWhoseLastViewBoxCounts",
     Svg(Repeat(R"(<rect width="100" height="100" fill="red"/>)", 500) + R"(<svg viewBox="0 0 100 100"/>)",
         R"(width="100" height="100" viewBox="0 0 10000 10000")"),
     true, 540, 720, "budget"},
    {"SvgScaleOfThreeNumbers",
     Svg(R"svg(<g transform="scale(0.001 0.001 1)">)svg" +
         Repeat(R"(<rect width="100" height="100" fill="red"/>)", 500) + "</g>"),
     true, 540, 720, "budget"},
    {"SvgScaleOfALetterAndANumber",
     Svg(R"svg(<g transform="scale(x1)">)svg" + Repeat(R"(<rect width="100" height="100" fill="red"/>)", 500) + "</g>"),
     true, 540, 720, "budget"},
    {"SvgTransformWithoutNumbers", Svg(R"svg(<g transform="scale()"><rect width="1" height="1"/></g>)svg"), true, 64,
     64, "without its numbers"},
    {"SvgGroupClosedAfterAVerticalTab",
     Svg("<g transform=\"scale(0.001)\"></g\v>" + Repeat(R"(<rect width="100" height="100" fill="red"/>)", 500)), true,
     540, 720, "budget"},
    // Points the library reads though they are not numbers: every item counts.
    {"SvgPointListWithALetter", Svg(R"(<polyline points="0,0 x )" + Repeat("1,2 3,4 ", 30000) + R"("/>)"), true, 100,
     100, "points"},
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
// on a screen four times the default window: the whole screen, or for a flag its
// box there (the consent screen's 240 x 180, twice over).
TEST(PictureLoader, EveryShippedSvgIsWithinTheBudgetAtTheLargestSize) {
    int seen = 0;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(KEYHOLE_CONTENT_DIR) + "/pictures")) {
        if (e.path().extension() != ".svg") continue;
        ++seen;
        const bool flag = e.path().parent_path().filename() == "flags";
        for (const auto& [w, h] : {std::pair{16, 16}, flag ? std::pair{480, 360} : std::pair{2160, 3840}}) {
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

// Limits that let anything through to the rasteriser, as a file fooling the
// estimate would get through.
kh::PictureLimits Unchecked(std::chrono::milliseconds maxTime, int mostAbandoned = 4) {
    kh::PictureLimits l;
    constexpr std::int64_t kAll = std::int64_t{1} << 60;
    l.svg = {kAll, kAll, kAll, kAll, kAll, kAll, 16};
    l.maxTime = maxTime;
    l.mostAbandoned = mostAbandoned;
    return l;
}

// Thousands of edges crossing each other: the rasteriser sorts them at every
// scanline with a bubble sort, for tens of seconds.
std::string CrossingEdges(int n) {
    std::string d = "M0 0";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(100.0 * i / n);
        d += " L" + x + " 0 L" + std::to_string(100 - 100.0 * i / n) + " 100";
    }
    return Svg(R"(<path d=")" + d + R"("/>)");
}
const std::string kSlowSvg = CrossingEdges(8000);

// A picture not done in its time is given up, later ones are refused once too many
// are still running, and the process's exit (static destructors and all) does not
// wait for them. In a child, whose exit is the thing tested.
TEST(PictureLoader, APictureNotDoneInTimeIsGivenUpAndTheExitDoesNotWaitForIt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SDL_Init(0);
        const auto limits = Unchecked(std::chrono::milliseconds(200), 2);
        const auto start = std::chrono::steady_clock::now();
        std::string why[3];
        for (std::string& w : why) w = kh::DecodePicture(kSlowSvg, true, 540, 720, limits).Message();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool ok = why[0] == "given up: not drawn within 200 ms" && why[1] == why[0] &&
                        why[2].find("given up earlier are still being worked on") != std::string::npos && took < 1.5;
        if (!ok) std::fprintf(stderr, "%s | %s | %s | %.2f s\n", why[0].c_str(), why[1].c_str(), why[2].c_str(), took);
        std::exit(ok ? 0 : 1);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the child was still busy with the picture 10 s on";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A FIFO swapped in for a picture (after the path was checked) is refused at once.
TEST(PictureLoader, AFifoIsRefusedWithoutBlocking) {
    const auto fifo = std::filesystem::temp_directory_path() / ("keyhole_fifo_" + std::to_string(::getpid()) + ".svg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return kh::LoadPicture(fifo, true, 10, 10).Message(); });
    const bool blocked = read.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (blocked) {  // let the blocked reader go
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    const std::string why = read.get();
    std::filesystem::remove(fifo);
    EXPECT_FALSE(blocked) << "reading a FIFO blocked";
    EXPECT_EQ(why, "not a regular file");
}

std::string BigEndian(std::uint32_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    return s;
}

// A chunk of `type` around `body`, its checksum right or not.
std::string Chunk(const std::string& type, const std::string& body, bool goodCrc = true) {
    const std::string typeAndBody = type + body;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndBody.data()), static_cast<uInt>(typeAndBody.size()));
    return BigEndian(static_cast<std::uint32_t>(body.size())) + typeAndBody +
           BigEndian(static_cast<std::uint32_t>(goodCrc ? crc : crc + 1));
}

// A compressed text chunk inflating to `inflated` bytes.
std::string CompressedText(std::size_t inflated) {
    const std::string text(inflated, 'a');
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    packed.resize(size);
    return Chunk("zTXt", std::string("Comment\0\0", 9) + packed);
}

// What `f` writes to standard error (where libpng's own warnings go).
template <class F>
std::string StandardErrorOf(F&& f) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE* capture = std::tmpfile();
    dup2(fileno(capture), STDERR_FILENO);
    f();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(capture);
    std::string out;
    for (int c; (c = std::fgetc(capture)) != EOF;) out += static_cast<char>(c);
    std::fclose(capture);
    return out;
}

// Chunks that draw nothing, after the shipped PNG's header: 900 texts of 8 MB
// each in a 7 MB file took 16 s (libpng inflated every one), and chunks libpng
// dislikes wrote a line each to standard error. The picture decodes as without
// them, quietly and within a second.
TEST(PictureLoader, APngsChunksThatDrawNothingAreDropped) {
    SDL_Init(0);
    const std::string png = Read(kFlagPng);
    const kh::Result<SDL_Surface*> plain = kh::DecodePicture(png, false, 0, 0);
    ASSERT_TRUE(plain);
    const std::pair<const char*, std::string> cases[] = {
        {"compressed texts", Repeat(CompressedText(8u << 20), 900)},
        {"damaged unknown chunks", Repeat(Chunk("prVt", "private data", false), 100)},
    };
    for (const auto& [name, chunks] : cases) {
        const std::string file = png.substr(0, 33) + chunks + png.substr(33);
        ASSERT_LT(file.size(), 8u << 20) << name;
        kh::PictureLimits limits;
        limits.maxTime = std::chrono::milliseconds(1000);
        SDL_Surface* s = nullptr;
        std::string why;
        const std::string said = StandardErrorOf([&] {
            const kh::Result<SDL_Surface*> decoded = kh::DecodePicture(file, false, 0, 0, limits);
            s = decoded.value_or(nullptr);
            why = decoded.Message();
        });
        ASSERT_NE(s, nullptr) << name << ": " << why;
        EXPECT_EQ(said, "") << name;
        EXPECT_EQ(PixelAt(s, 5, 5), PixelAt(plain.value(), 5, 5)) << name;
        SDL_FreeSurface(s);
    }
    SDL_FreeSurface(plain.value());
    SDL_Quit();
}

// Chunks libpng complains of but still decodes past (transparency of the wrong size
// for the colour type, again and again): nothing on standard error, where libpng
// wrote a line per chunk, and the first warning kept with the picture, which the
// renderer logs once however often it draws it.
TEST(PictureLoader, LibpngsWarningsAreKeptWithThePictureAndLoggedOnce) {
    SDL_Init(0);
    const std::string png = Read(kFlagPng);
    std::string warning = "unset";
    const kh::Result<SDL_Surface*> plain = kh::DecodePicture(png, false, 0, 0, {}, nullptr, &warning);
    ASSERT_TRUE(plain);
    EXPECT_EQ(warning, "") << "a sound picture warns of nothing";
    // The shipped flag is RGB: its transparency would take 6 bytes, not 2.
    const std::string damaged = png.substr(0, 33) + Repeat(Chunk("tRNS", std::string(2, '\0')), 50) + png.substr(33);
    SDL_Surface* s = nullptr;
    const std::string said = StandardErrorOf([&] {
        const kh::Result<SDL_Surface*> decoded = kh::DecodePicture(damaged, false, 0, 0, {}, nullptr, &warning);
        s = decoded.value_or(nullptr);
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(said, "");
    EXPECT_NE(warning.find("tRNS"), std::string::npos) << warning;
    EXPECT_EQ(PixelAt(s, 5, 5), PixelAt(plain.value(), 5, 5));
    SDL_FreeSurface(s);
    SDL_FreeSurface(plain.value());

    const auto dir = std::filesystem::temp_directory_path() / ("keyhole_png_warning_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "pictures");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "pictures/flag.png", std::ios::binary) << damaged;
    std::ofstream(dir / "scenes/s.json") << R"({"objects":[{"name":"P","size":[400,400],"components":[{"type":"Image","sprite":"flag.png"}]},)"
                                         << R"({"name":"Q","size":[200,200],"components":[{"type":"Image","sprite":"flag.png"}]}]})";
    {
        kh::Engine engine{kh::EngineOptions{.contentDir = dir.string()}, kh::DesktopServices()};
        kh::CurrentEngine engineScope{engine};
        ASSERT_TRUE(engine.LoadScene("s"));
        kh::SoftwareCanvas canvas(540, 960, kh::RendererOptions{.contentDir = dir}, engine.Log());
        ASSERT_TRUE(canvas.Ok());
        for (int i = 0; i < 3; ++i) {
            engine.Frame(test::kFrameTime);
            canvas.Draw(engine);
        }
        ASSERT_EQ(engine.Log().All().size(), 1u);
        EXPECT_EQ(engine.Log().All()[0].rfind("picture flag.png: ", 0), 0u) << engine.Log().All()[0];
    }
    SDL_Quit();
    std::filesystem::remove_all(dir);
}

}  // namespace
