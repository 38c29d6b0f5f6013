#pragma once
// Where a file of the content really is. Names are checked as text when a scene
// loads ("..", absolute paths), but a symbolic link inside the content folder may
// still point anywhere on the machine; every file the game reads from the content
// is resolved here first, and refused if it is not inside the folder it belongs to.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace kh {

// `root`/`relative`, all links followed, if that is an existing file inside `root`
// (itself resolved, so a content folder that is a link is fine); otherwise the
// reason, where being `relative`.
Result<std::filesystem::path> ContentFile(const std::filesystem::path& root, std::string_view relative);

}  // namespace kh
