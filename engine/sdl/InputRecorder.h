#pragma once
// Writes what the player does in the window as a driver script, so that running it
// headless from the same start replays the session frame for frame: a bug report
// can carry the exact taps that led to it. Each line is flushed as it is written, so
// a recording survives a crash.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/DriverScript.h"
#include "platform/Math.h"
#include "platform/PrefStore.h"

namespace kh {

// The recording's file, emptied, as a stream; null when it cannot be opened. Opened
// close-on-exec (a std::ofstream is not), so that a program the game starts, such
// as the URL opener, does not inherit it.
std::unique_ptr<std::ostream> OpenRecordingFile(const std::string& path);

class InputRecorder {
public:
    // The window runs at this fixed frame time while recording, the driver's default,
    // so that the replay's clock is the window's.
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // `startOptions` are the command-line options the replay must start with (scene,
    // language, platform), written as the script's first line; `build` names the
    // game that recorded it (version, and commit when known) in the header.
    InputRecorder(std::ostream& out, const std::string& startOptions, const std::string& build = {});

    // What the store held under the game's own keys when the game started: a replay
    // starts from the same save.
    void Start(const PrefStore& prefs, const std::function<bool(std::string_view)>& ownKey);

    // Input delivered in frame `frame` (counted from 0).
    void Press(long long frame, Vec2 at);
    void Move(long long frame, Vec2 at);
    void Release(long long frame, Vec2 at);
    void Wheel(long long frame, float notches);
    void Back(long long frame);
    void Escape(long long frame);
    // Typed text; what a script line cannot hold (white space, "#") is left out.
    void Type(long long frame, std::string_view text);
    // "up", "down" or "enter".
    void Key(long long frame, std::string_view key);
    void Paused(long long frame, bool paused);

    // The session ended after `frames` frames: the replay ends by printing the
    // scene and the flags it reached.
    void Finish(long long frames);
    // A write failed (a full disk, a file-size limit): the recording stopped there and
    // writes nothing more; the game goes on. Told once, with the system's reason, at
    // the failed write (at once, if it failed before this was set).
    bool Failed() const { return stopped_; }
    void OnFailure(std::function<void(const std::string& why)> tell);

private:
    // Writes `command`, which the driver runs over `length` frames, so that its last
    // frame is `frame`; the frames before it pass as `frames N`.
    void Emit(long long frame, int length, const std::string& command);
    void Gap(long long upTo);
    // Flushes, and stops the recording at the first write that failed.
    void Flush();

    std::function<void(const std::string&)> tell_;
    std::string why_;
    bool stopped_ = false;

    ScriptWriter out_;
    long long next_ = 0;  // the first frame not yet written
    bool down_ = false, dragged_ = false;
    Vec2 pressedAt_{};
};

}  // namespace kh
