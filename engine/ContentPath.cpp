/*
 * Finds the real path of a content file, or gives the reason it is refused.
 */
#include "engine/ContentPath.h"

#include <algorithm>

namespace kh {

Result<std::filesystem::path> ContentFile(const std::filesystem::path& root, std::string_view relative) {
    namespace fs = std::filesystem;
    const auto refused = [&](std::string what) { return Error{std::string(relative), std::move(what)}; };
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return refused("no folder " + root.string());
    const fs::path file = fs::canonical(root / fs::path(relative), ec);
    if (ec) return refused("cannot read the file");
    // Inside means every part of the folder's path begins the file's path.
    const auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // For "." both paths end together, so `f` is at its end and the folder itself is refused.
    if (b != base.end() || f == file.end()) {
        // A root written "game/content/" has no last name, so its parent path supplies "content"
        // for the message.
        const fs::path name = root.has_filename() ? root.filename() : root.parent_path().filename();
        return refused("it leads out of " + name.string() + "/ (through a link)");
    }
    if (!fs::is_regular_file(file, ec)) return refused("not a file");
    return file;
}

}  // namespace kh
