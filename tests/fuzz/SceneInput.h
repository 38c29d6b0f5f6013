#pragma once
// What the scene fuzzer does with one input, shared with the regression table that
// replays the inputs it found: load the bytes as a scene file and, when the loader
// accepts them, start the scene, run a few frames and draw each of them (a label
// that takes minutes to lay out or a picture that never loads shows only there).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/render/SoftwareCanvas.h"

namespace fuzz {

// True when the scene was accepted; a refusal leaves its message in `error`.
inline bool RunSceneInput(kh::Engine& engine, kh::SoftwareCanvas& canvas, std::string_view text, std::string& error) {
    kh::SceneLoader loader(engine.Types(), engine.Options().contentDir);
    auto roots = loader.BuildFromText(text, "scenes/fuzz.json");
    if (!roots) {
        error = roots.Message();
        return false;
    }
    kh::World& world = engine.GetWorld();
    for (auto& root : roots.value()) world.AddRoot(std::move(root));
    world.RunAwake();
    for (int frame = 0; frame < 3; ++frame) {
        engine.Frame(1.0f / 60.0f);
        canvas.Draw(engine);
    }
    // Kept objects too: every input starts from an empty world.
    world.ClearAll();
    return true;
}

}  // namespace fuzz
