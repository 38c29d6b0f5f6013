#pragma once
// Reads content/scenes/NAME.json into a tree of objects and components. Every
// type, field, handler, reference and asset is checked; the first fault is
// reported with the file and the place in it, and nothing is built.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Result.h"

namespace kh {

struct SceneLimits {
    std::uintmax_t maxFileBytes = 4u << 20;
    int maxObjectDepth = 64;
    // A component's text value (a label's text, a name, a path): the game's longest
    // text is 429 bytes. Text is laid out line by line, at a cost that grows faster
    // than its length, so a label of 200 KB took most of a minute to draw.
    std::size_t maxStringBytes = 4096;
    // Arrays and objects inside one another, counted in the text before it is parsed.
    int MaxJsonDepth() const { return 4 * maxObjectDepth; }
};

// Whether JSON text nests arrays and objects no deeper than `limit`, read without
// parsing it, so that hostile text cannot make a parser or a printer recurse deeply.
bool JsonNestingWithin(std::string_view text, int limit);

using SceneRoots = std::vector<std::unique_ptr<Object>>;

class SceneLoader {
public:
    SceneLoader(const Registry& registry, std::filesystem::path contentDir, SceneLimits limits = {})
        : registry_(registry), contentDir_(std::move(contentDir)), limits_(limits) {}

    // The objects of the scene named `name`, or its first fault.
    Result<SceneRoots> Build(std::string_view name) const;
    // The same for scene text that did not come from a file (`label` names it in errors).
    Result<SceneRoots> BuildFromText(std::string_view text, std::string_view label) const;

private:
    const Registry& registry_;
    std::filesystem::path contentDir_;
    SceneLimits limits_;
};

}  // namespace kh
