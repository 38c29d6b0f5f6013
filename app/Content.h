#pragma once
// Where the game's scenes, pictures and sounds are, and which scenes they hold.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The file next to a binary built in a build tree that names the source tree's
// content, as a path relative to the binary's folder (so no path of the build
// machine is compiled in, and a moved checkout still finds its content).
inline constexpr const char* kContentMarker = "keyhole.content";

// The content folder for the binary at `exe`: `given` (--content) if set, else
// `installed` (a path relative to the binary's folder, e.g. ../share/keyhole) when
// it holds scenes, else what the marker next to the binary names. Nullopt with a
// message naming every place looked in when none holds the game's scenes.
std::optional<std::filesystem::path> FindContent(const std::optional<std::string>& given,
                                                 const std::filesystem::path& exe,
                                                 const std::filesystem::path& installed, std::string& error);

// The names of the scenes in `content` (scenes/NAME.json), sorted.
std::vector<std::string> SceneNames(const std::filesystem::path& content);

// Empty when scenes/NAME.json is there; otherwise what to tell the player: the
// folder looked in and the scenes it holds.
std::string MissingScene(const std::filesystem::path& content, const std::string& name);
