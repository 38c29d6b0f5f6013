// libFuzzer target: any bytes as a scene file. The loader must refuse what it
// cannot use with a message, and a scene it accepts must start and run a few
// frames and draw them, all without a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "tests/fuzz/SceneInput.h"

namespace {

kh::Engine& FuzzEngine() {
    // Made once and kept for the whole run, current for the whole of it.
    static kh::Engine* engine = [] {
        kh::Engine* e = kh::Boot({.contentDir = KEYHOLE_CONTENT_DIR}, kh::DesktopServices()).engine.release();
        new kh::CurrentEngine(*e);
        return e;
    }();
    return *engine;
}

// Small, so that drawing costs little beside the loading; the game's smallest legible size.
kh::SoftwareCanvas& FuzzCanvas() {
    static auto* canvas =
        new kh::SoftwareCanvas(270, 480, kh::RendererOptions{.contentDir = KEYHOLE_CONTENT_DIR}, FuzzEngine().Log());
    return *canvas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kh::Engine& engine = FuzzEngine();
    std::string error;
    const bool accepted = fuzz::RunSceneInput(engine, FuzzCanvas(), {reinterpret_cast<const char*>(data), size}, error);
    if (!accepted && error.empty()) __builtin_trap();  // a refusal always says why
    engine.Log().TakeNew();
    return 0;
}
