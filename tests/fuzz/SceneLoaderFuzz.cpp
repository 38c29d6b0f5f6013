// libFuzzer target: any bytes as a scene file. The loader must refuse what it
// cannot use with a message, and a scene it accepts must start and run a few
// frames, all without a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "desktop/DesktopServices.h"
#include "game/Game.h"
#include "tests/fuzz/SceneInput.h"

namespace {

kh::Engine& FuzzEngine() {
    static kh::Engine* engine = [] {
        kh::EngineOptions options;
        options.contentDir = KEYHOLE_CONTENT_DIR;
        auto* e = new kh::Engine(options, kh::DesktopServices());
        // The one engine of the run, current for the whole of it.
        new kh::CurrentEngine(*e);
        game::RegisterTypes(e->Types());
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kh::Engine& engine = FuzzEngine();
    std::string error;
    const bool accepted = fuzz::RunSceneInput(engine, {reinterpret_cast<const char*>(data), size}, error);
    if (!accepted && error.empty()) __builtin_trap();  // a refusal always says why
    engine.Log().TakeNew();
    return 0;
}
