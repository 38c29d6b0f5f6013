#pragma once
// Where the game's scenes, pictures and sounds are, and which scenes they hold.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

// The file next to a binary built in a build tree that names the source tree's
// content, as a path relative to the binary's folder (so no path of the build
// machine is compiled in, and a moved checkout still finds its content).
inline constexpr const char* kContentMarker = "keyhole.content";

// The content folder for the binary at `exe`: `given` (--content) if set, else
// `installed` (a path relative to the binary's folder, e.g. ../share/keyhole) when
// it holds scenes, else what the marker next to the binary names. An error naming
// every place looked in when none holds the game's scenes.
kh::Result<std::filesystem::path> FindContent(const std::optional<std::string>& given, const std::filesystem::path& exe,
                                              const std::filesystem::path& installed);

// The names of the scenes in `content` (scenes/NAME.json), sorted.
std::vector<std::string> SceneNames(const std::filesystem::path& content);

// Whether scenes/NAME.json is there; if not, what to tell the player: the folder
// looked in and the scenes it holds.
kh::Status SceneIsThere(const std::filesystem::path& content, const std::string& name);
