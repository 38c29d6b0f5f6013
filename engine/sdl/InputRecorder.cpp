#include "engine/sdl/InputRecorder.h"

#ifdef __GLIBCXX__
#include <ext/stdio_filebuf.h>
#else
#include <fstream>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/TapRule.h"

namespace kh {

#ifdef __GLIBCXX__
namespace {
// A stream writing to a descriptor it owns.
class DescriptorStream : public std::ostream {
public:
    explicit DescriptorStream(int fd) : std::ostream(nullptr), buffer_(fd, std::ios::out) { rdbuf(&buffer_); }

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};
}  // namespace

std::unique_ptr<std::ostream> OpenRecordingFile(const std::string& path) {
    // Only a regular file: a FIFO would block the game on its reader and a device
    // would take the script. Checked before the open (which would truncate) and on
    // the descriptor opened, in case the path was swapped between the two.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<DescriptorStream>(fd);
}
#else
// libc++ (the browser build) has no stream on a descriptor: a plain file stream.
std::unique_ptr<std::ostream> OpenRecordingFile(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file) return nullptr;
    return file;
}
#endif

namespace {

std::string Point(Vec2 at) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

}  // namespace

InputRecorder::InputRecorder(std::ostream& out, const std::string& startOptions, const std::string& build)
    : out_(out) {
    errno = 0;  // what a failed write leaves here is its reason
    out_.StartOptions(startOptions);
    out_.Comment("Recorded in the Keyhole window" + (build.empty() ? std::string() : " by " + build) +
                 ". Replay: keyhole --headless --script FILE" + std::string(startOptions.empty() ? "" : " ") +
                 startOptions);
    out_.Comment("Points are canvas units: 1080 x 1920, origin at the centre, x to the right, y upwards.");
    Flush();
}

void InputRecorder::Flush() {
    if (stopped_) return;
    out_.Flush();
    if (!out_.Failed()) return;
    const int err = errno;
    stopped_ = true;
    why_ = err ? std::strerror(err) : "the write failed";
    if (tell_) tell_(why_);
}

void InputRecorder::OnFailure(std::function<void(const std::string& why)> tell) {
    tell_ = std::move(tell);
    if (stopped_ && tell_) tell_(why_);
}

void InputRecorder::Start(const PrefStore& prefs, const std::function<bool(std::string_view)>& ownKey) {
    // Only the game's own keys: any other key in the store is not the replay's
    // business, and one holding a space or a line break would write commands.
    if (stopped_) return;
    errno = 0;
    for (const auto& [key, value] : prefs.All())
        if (ownKey(key)) out_.Command("setpref " + key + ' ' + std::to_string(value));
    Flush();
}

void InputRecorder::Gap(long long upTo) {
    if (upTo <= next_) return;
    out_.Frames(upTo - next_);
    next_ = upTo;
}

void InputRecorder::Emit(long long frame, int length, const std::string& command) {
    // A command longer than the frames since the last one starts a little late; its
    // end, which is what the game acts on, stays on the frame it had.
    if (stopped_) return;
    errno = 0;
    Gap(frame - length + 1);
    out_.Command(command);
    Flush();
    next_ += length;
}

void InputRecorder::Press(long long, Vec2 at) {
    down_ = true;
    dragged_ = false;
    pressedAt_ = at;
}

void InputRecorder::Move(long long, Vec2 at) {
    if (down_ && DraggedFrom(pressedAt_, at)) dragged_ = true;
}

void InputRecorder::Release(long long frame, Vec2 at) {
    Move(frame, at);
    if (!down_ || !dragged_) {
        // The driver's click presses and lifts in one frame, the frame the window's
        // release came in, where the press chose its button.
        Emit(frame, 1, "click " + Point(down_ ? pressedAt_ : at));
    } else {
        Emit(frame, 3, "drag " + Point(pressedAt_) + " " + Point(at));
    }
    down_ = false;
}

void InputRecorder::Wheel(long long frame, float notches) {
    char text[32];
    std::snprintf(text, sizeof text, "wheel %.3f", static_cast<double>(notches));
    Emit(frame, 1, text);
}

void InputRecorder::Back(long long frame) {
    Emit(frame, 1, "key back");
}

void InputRecorder::Escape(long long frame) {
    Emit(frame, 1, "key escape");
}

void InputRecorder::Type(long long frame, std::string_view text) {
    std::string word;
    for (char c : text)
        if (c != '#' && !std::isspace(static_cast<unsigned char>(c))) word += c;
    if (!word.empty()) Emit(frame, 1, "type " + word);
}

void InputRecorder::Key(long long frame, std::string_view key) {
    Emit(frame, 1, "key " + std::string(key));
}

void InputRecorder::Paused(long long frame, bool paused) {
    Emit(frame, 1, paused ? "pause" : "resume");
}

void InputRecorder::Finish(long long frames) {
    if (stopped_) return;
    errno = 0;
    Gap(frames);
    out_.Command("scene");
    out_.Command("flags");
    Flush();
}

}  // namespace kh
