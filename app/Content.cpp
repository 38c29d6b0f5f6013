/*
 * Finds the game's content folder and the scenes in it, and puts failures into words for the
 * player. A folder counts as content when it has a `scenes` subfolder. The filesystem queries
 * report through an error_code, so a folder that can't be read counts as missing or empty instead
 * of throwing.
 */
#include "app/Content.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HoldsScenes(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "scenes", ec);
}

// Absolute and without "..", so that messages name a folder one can open.
fs::path Tidy(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    // Works on the text alone: /opt/bin/../share becomes /opt/share, with symbolic links left
    // unresolved. If absolute() failed, the path is kept as given.
    return (ec ? p : a).lexically_normal();
}

std::string Quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

}  // namespace

kh::Result<fs::path> FindContent(const std::optional<std::string>& given, const fs::path& exe,
                                 const fs::path& installed) {
    std::error_code ec;
    if (given) {
        const fs::path dir = Tidy(*given);
        // A folder given explicitly is final: when it is wrong, no other place is tried, which
        // would hide the mistake.
        if (!fs::is_directory(dir, ec)) return kh::Error{"--content " + *given, "there is no folder " + Quoted(dir)};
        if (!HoldsScenes(dir))
            return kh::Error{"--content " + *given,
                             Quoted(dir) + " holds no scenes folder; give the game's content folder"};
        return dir;
    }
    const fs::path bin = exe.parent_path();
    std::vector<fs::path> looked;
    const fs::path share = Tidy(bin / installed);
    if (HoldsScenes(share)) return share;
    looked.push_back(share);

    const fs::path marker = bin / kContentMarker;
    if (std::ifstream in{marker}) {
        std::string line;
        std::getline(in, line);
        if (!line.empty()) {
            // A relative line starts from the binary's folder; an absolute one replaces it, as
            // path's operator/ does.
            const fs::path built = Tidy(bin / line);
            if (HoldsScenes(built)) return built;
            looked.push_back(built);
        }
    }
    std::string error = "no game content found: looked in";
    for (std::size_t i = 0; i < looked.size(); ++i) error += (i ? " and " : " ") + Quoted(looked[i]);
    return kh::Error{"", error + "; name the content folder with --content DIR"};
}

std::vector<std::string> SceneNames(const fs::path& content) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while opening or stepping ends the loop, and the names gathered so far are
    // returned.
    for (fs::directory_iterator it(content / "scenes", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) names.push_back(it->path().stem().string());
    }
    // Directory order is unspecified; sorting keeps the list steady between runs.
    std::sort(names.begin(), names.end());
    return names;
}

kh::Status SceneIsThere(const fs::path& content, const std::string& name) {
    std::error_code ec;
    const fs::path scenes = content / "scenes";
    // A name that reaches out of the folder is no scene of it either.
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
        fs::is_regular_file(scenes / (name + ".json"), ec))
        return {};
    std::string message = "no scene \"" + name + "\" in " + Quoted(scenes) + "; the scenes there:";
    const auto names = SceneNames(content);
    // Also reached when the folder itself is missing, as SceneNames then returns an empty list.
    if (names.empty()) message += " none";
    for (std::size_t i = 0; i < names.size(); ++i) message += (i ? ", " : " ") + names[i];
    return kh::Error{"", message};
}
