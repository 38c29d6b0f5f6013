// The game's window on a room-like scene: a panel of 120 distinct views side by
// side, a close-up panel of 34 pages, an item bar and labels in two scripts.
//   still  - nothing changes (a point-and-click screen waiting for a tap)
//   redraw - the panel moves every frame, so every frame is drawn and presented
//   tour   - a new view and close-up page every 5 frames: all content passes by
// Run under a display (xvfb-run) side by side with floor_window; see docs/benchmarks.md.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "desktop/DesktopServices.h"
#include "bench/Measure.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlWindow.h"
#include "platform/Runtime.h"

namespace {

namespace fs = std::filesystem;

// Set once in main() before the engine is built and only read after that, by Walker::Update().
int mode = 0;  // 0 still, 1 redraw, 2 tour

// Drives the scene from inside: WriteContent() puts one object with this component in the scene
// file, and its Update() moves the two panels according to `mode`.
class Walker : public kh::Component {
public:
    static void Bind(kh::Registry& r) { r.Type<Walker>("Walker"); }

protected:
    void Update() override {
        const auto f = kh::Time::FrameCount();
        // The names must match the ones WriteContent() writes: if either panel is not found,
        // nothing moves and every mode measures a still screen.
        kh::Object* rooms = kh::Scenes::FindActive("PanelRooms");
        kh::Object* items = kh::Scenes::FindActive("PanelItems");
        if (!rooms || !items || mode == 0) return;
        if (mode == 1) {
            // Frame parity moves x between 0 and -1, so the position differs from the frame before
            // while the picture stays practically the same.
            rooms->SetLocalPosition({(f % 2) ? -1.0f : 0.0f, 120, 0});
        } else {
            // Integer division holds each step for 5 frames: frame 12 gives 12 / 5 = 2, so view 2
            // and page 1. The page cycle has 35 steps for 34 pages, so one step has no page in
            // view.
            const long view = (f / 5) % 120, page = (f / 5) % 35 - 1;
            // View i lies at 2500 * i inside its panel, so the panel moves the opposite way: view
            // 2 at 5000 is centred by -5000. Pages are laid out leftwards, hence the positive sign
            // below.
            rooms->SetLocalPosition({-2500.0f * float(view), 120, 0});
            items->SetLocalPosition({2500.0f * float(page), 120, 0});
        }
    }
};

// A view picture with some shapes, distinct per view, as the room's SVGs are.
std::string View(int i, const char* kind) {
    std::ostringstream s;
    // std::hex stays in force on the stream, so std::dec must follow each colour or the later
    // sizes and positions would be written in hexadecimal.
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1440' viewBox='0 0 1080 1440'>"
      << "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#" << std::hex
      << (0x203040 + i * 0x010203) << "'/><stop offset='1' stop-color='#" << (0x605040 + i * 0x020101) << std::dec
      << "'/></linearGradient></defs><rect width='1080' height='1440' fill='url(#g)'/>";
    // The remainders keep every rectangle inside the 1080 x 1440 picture: x is at most 899 and
    // width at most 159, y at most 1199 and height at most 159. For k = 1, i = 2 the corner is
    // (97, 153) and the size 69 x 55.
    for (int k = 0; k < 12; ++k)
        s << "<rect x='" << (k * 83 + i * 7) % 900 << "' y='" << (k * 131 + i * 11) % 1200 << "' width='" << 60 + k * 9
          << "' height='" << 40 + (k * 13 + i) % 120 << "' fill='#" << std::hex
          << (0x332211 * (k + 1) + i * 0x10101) % 0xffffff << std::dec << "' stroke='#000' stroke-width='3'/>";
    // The closing XML comment holds the kind and number, so no two pictures have the same text
    // even where shapes agree.
    s << "<circle cx='540' cy='720' r='" << 100 + i % 200 << "' fill='none' stroke='#eee' stroke-width='8'/><!--"
      << kind << i << "--></svg>";
    return s.str();
}

// Writes a complete content folder and returns its path; the caller removes it. The process id in
// the name keeps runs at the same time apart.
fs::path WriteContent() {
    fs::path dir = fs::temp_directory_path() / ("keyhole-room-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "pictures");
    std::ostringstream views, pages, icons;
    for (int i = 0; i < 120; ++i) {
        std::ofstream(dir / "pictures" / ("view" + std::to_string(i) + ".svg")) << View(i, "view");
        // The comma goes before each entry but the first, as JSON allows none at the end. Object
        // names count from 1 and files from 0: View1 shows view0.svg.
        views << (i ? "," : "") << R"({"name":"View)" << i + 1 << R"(","position":[)" << 2500 * i
              << R"(,0],"size":[1080,1440],"components":[{"type":"Image","sprite":"view)" << i << R"(.svg"}]})";
    }
    // Picture numbers 200 to 233 keep the pages' shapes apart from those of views 0 to 119.
    for (int i = 0; i < 34; ++i) {
        std::ofstream(dir / "pictures" / ("page" + std::to_string(i) + ".svg")) << View(i + 200, "page");
        pages << (i ? "," : "") << R"({"name":"Page)" << i << R"(","position":[)" << -2500 * i
              << R"(,0],"size":[1080,1440],"components":[{"type":"Image","sprite":"page)" << i << R"(.svg"}]})";
    }
    // Ten icons 108 apart run from x = -486 to 486, centred on the bar; the radius grows from 20
    // to 47, which still fits the 100-wide picture.
    for (int i = 0; i < 10; ++i) {
        std::ofstream(dir / "pictures" / ("icon" + std::to_string(i) + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><circle cx='50' cy='50' r='"
            << 20 + 3 * i << "' fill='#c84'/></svg>";
        icons << (i ? "," : "") << R"({"name":"Item)" << i + 1 << R"(","position":[)" << -486 + 108 * i
              << R"(,-760],"size":[100,100],"components":[{"type":"Image","sprite":"icon)" << i
              << R"(.svg"},{"type":"Button"}]})";
    }
    // PanelItems starts at -2500, so no page is in view until the tour moves it.
    std::ofstream(dir / "scenes" / "room.json")
        << R"({"objects":[{"name":"Walker","components":[{"type":"Walker"}]},)"
        << R"({"name":"PanelRooms","position":[0,120],"children":[)" << views.str() << "]},"
        << R"({"name":"PanelItems","position":[-2500,120],"children":[)" << pages.str() << "]},"
        << R"({"name":"ItemBar","position":[0,0],"children":[)" << icons.str() << "]},"
        << R"({"name":"Menu","position":[380,880],"size":[300,120],"components":[{"type":"Image","color":"#222222"},{"type":"Button"}],)"
        << R"("children":[{"name":"Label","size":[300,120],"components":[{"type":"Text","text":"メニュー Menu","fontSize":44,"color":"#ffffff"}]}]},)"
        << R"({"name":"Hint","position":[-300,880],"size":[400,120],"components":[{"type":"Text","text":"힌트 Hint","fontSize":44,"color":"#ffffff"}]}]})";
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string modeName = argc > 1 ? argv[1] : "still";
    // The default 600 frames is one full tour: 120 views of 5 frames each.
    const long frames = argc > 2 ? std::atol(argv[2]) : 600;
    mode = modeName == "redraw" ? 1 : modeName == "tour" ? 2 : 0;
    const fs::path content = WriteContent();
    // The clock starts once the generated content is on disk, as a shipped game's is.
    const auto start = bench::Clock::now();
    int status = 0;
    {
        // This block ends before the folder is deleted, so the window and engine are destroyed
        // while their content still exists.
        kh::Engine engine(kh::EngineOptions{.contentDir = content.string(), .echoLog = true}, kh::DesktopServices());
        kh::CurrentEngine engineScope{engine};
        // Must come before LoadScene(), since the scene file refers to this type by name.
        Walker::Bind(engine.Types());
        auto opened = kh::SdlWindow::Open(
            engine, kh::WindowOptions{.width = 540, .height = 960, .frames = frames, .renderer = {.contentDir = content}});
        // A failed open leaves the window null, and its error becomes `loaded` below, so one
        // branch reports both kinds of failure.
        auto window = opened ? std::move(opened).value() : nullptr;
        const kh::Status loaded = window ? engine.LoadScene("room") : kh::Status(opened.error());
        if (!loaded) {
            std::fprintf(stderr, "room bench: %s\n", loaded.Message().c_str());
            status = 1;
        } else {
            // The first frame is stepped by itself, so its start-up work counts in the first-frame
            // time and not in the CPU per frame.
            window->Step();
            const double firstMs = bench::Ms(window->FirstPresentAt() - start);
            const double cpuStart = bench::CpuSeconds();
            window->Run();
            // The first frame ran before cpuStart, so it is left out of the divisor: 0.599 s over
            // 600 frames is 599 ms / 599 = 1 ms per frame.
            const double cpuMs = (bench::CpuSeconds() - cpuStart) * 1000.0 / double(window->Frames() - 1);
            bench::Report("keyhole", modeName.c_str(), window->BackendName(), firstMs, cpuMs, long(window->Frames()),
                          long(window->Presented()), bench::PeakMiB());
        }
    }
    fs::remove_all(content);
    return status;
}
