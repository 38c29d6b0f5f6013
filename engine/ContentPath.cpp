#include "engine/ContentPath.h"

#include <algorithm>

namespace kh {

std::filesystem::path ContentFile(const std::filesystem::path& root, std::string_view relative, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) {
        why = "no folder " + root.string();
        return {};
    }
    const fs::path file = fs::canonical(root / fs::path(relative), ec);
    if (ec) {
        why = "cannot read the file";
        return {};
    }
    // Inside means every part of the folder's path begins the file's path.
    const auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (b != base.end() || f == file.end()) {
        const fs::path name = root.has_filename() ? root.filename() : root.parent_path().filename();
        why = "it leads out of " + name.string() + "/ (through a link)";
        return {};
    }
    if (!fs::is_regular_file(file, ec)) {
        why = "not a file";
        return {};
    }
    return file;
}

}  // namespace kh
