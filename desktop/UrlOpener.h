#pragma once
// Hands a URL to the desktop's opener (xdg-open) as one argument of a program
// started directly, never through a shell, so nothing in the URL is interpreted.
// HostServices has already refused anything but http and https; the front end may
// turn an address into a page shipped with the game (ContentFileUrl), and only so.
#include <functional>
#include <string>

namespace kh {

// Starts `program url` without waiting for it; false if it could not be started.
// The child is reaped by a small detached thread so none is left a zombie; when it
// ends in failure (xdg-open finds no browser, say), that thread tells `failed` why.
bool OpenWithProgram(const std::string& program, const std::string& url,
                     std::function<void(const std::string& why)> failed = {});

inline bool OpenUrlWithXdgOpen(const std::string& url, std::function<void(const std::string& why)> failed = {}) {
    return OpenWithProgram("xdg-open", url, std::move(failed));
}

// The file:// URL of `relative` inside `contentDir`, resolved; empty unless it is a
// regular file that stays inside the folder once every link is followed.
std::string ContentFileUrl(const std::string& contentDir, const std::string& relative);

}  // namespace kh
