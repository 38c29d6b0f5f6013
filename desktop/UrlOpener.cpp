/*
 * Starts a program directly with one URL argument, and builds file URLs for content files. The
 * first part spawns the child and passes its process id to a detached thread, which waits for it
 * and reports a failure. The second resolves folder and file, checks that one contains the other
 * and percent-encodes the result. The two share no state.
 */
#include "desktop/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kh {

bool OpenWithProgram(const std::string& program, const std::string& url,
                     std::function<void(const std::string& why)> failed) {
    // The argument array needs writable char pointers, so both strings are copied; the copies need
    // to last only until the spawn call returns.
    std::string prog = program, arg = url;
    std::vector<char*> argv{prog.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // `failed` runs on this thread, not the caller's, and possibly long after the caller has
    // returned, so the lambda owns all it uses.
    std::thread([pid, program, failed = std::move(failed)] {
        int status = 0;
        pid_t reaped = -1;
        while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        // If waitpid gave up with an error, `status` says nothing about the child, so nothing is
        // reported.
        if (!failed || reaped != pid) return;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failed(program + " ended with status " + std::to_string(WEXITSTATUS(status)));
        else if (WIFSIGNALED(status))
            failed(program + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }).detach();
    return true;
}

std::string ContentFileUrl(const std::string& contentDir, const std::string& relative) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::canonical(contentDir, ec);
    if (ec) return {};
    const fs::path file = fs::canonical(root / relative, ec);
    if (ec || !fs::is_regular_file(file, ec)) return {};
    // Compared after resolving, so no link inside the folder leads out of it.
    const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Whole path parts are compared: for root /a/b, the file /a/bc/x stops at "b" against "bc" and
    // is refused, though its text begins with "/a/b".
    if (r != root.end()) return {};
    std::string url = "file://";
    for (const unsigned char c : file.string()) {
        // Everything but the unreserved characters and the separators is escaped.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            url += '%';
            // A space, byte 0x20, becomes "%20": high four bits first, then the low four.
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace kh
