#pragma once
// The desktop front end: a resizable window showing the 1080 x 1920 canvas
// letterboxed, taps from mouse and touch, the mouse's back button as the Android
// back key, Escape as that key on the phone and as one level back on the desktop, focus loss and minimising as the pause notice, closing as quit.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/InputRecorder.h"
#include "platform/Result.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace kh {

// The window's class (X11) and app id (Wayland): the desktop entry's name, so that a
// desktop puts the running window under the entry's icon (StartupWMClass).
inline constexpr const char* kWindowClass = "org.keyhole.Keyhole";

// Names the windows' class for SDL, which reads it when its video starts; Open does
// this first. A player's own SDL_VIDEO_X11_WMCLASS (or Wayland's) wins.
void SetWindowClass();

// A 9:16 window that fits a display's usable area: at most 90 % of its height (and
// of its width), never larger than 540 x 960.
void FitWindowSize(int usableWidth, int usableHeight, int& width, int& height);

struct WindowOptions {
    // Zero: as large as fits the display (FitWindowSize).
    int width = 0, height = 0;
    // Quit after this many frames (measurements); negative runs until closed.
    long long frames = -1;
    RendererOptions renderer;
    // "auto" picks the GPU only when there is one; "software" or "accelerated" force it.
    std::string backend = "auto";
    // Writes the session as a driver script; the window then runs at the recorder's
    // fixed frame time so that a replay keeps its clock.
    InputRecorder* recorder = nullptr;
};

class SdlWindow {
public:
    // Opens the window; an error whose what is SDL's reason when there is no display.
    static Result<std::unique_ptr<SdlWindow>> Open(Engine& engine, WindowOptions options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs frames until the window closes, the game quits or the frame count is
    // reached; while the engine has nothing due it waits for input instead.
    void Run();
    // One frame: events, the engine's frame, drawing if anything changed. Returns
    // false once the loop should end. `dt` < 0 measures the real time.
    bool Step(float dt = -1);

    // Told when the app goes to the background and comes back (the sound pauses with it).
    void OnPause(std::function<void(bool)> fn) { onPause_ = std::move(fn); }
    Renderer& Drawer() { return *renderer_; }
    // The window's pixels as last drawn, RGBA rows top-down (tests).
    std::vector<std::uint32_t> ReadPixels(int& width, int& height);
    // Frames presented and frames run.
    std::int64_t Presented() const { return presented_; }
    std::int64_t Frames() const { return frames_; }
    // When the first frame was presented (a default time point until then).
    std::chrono::steady_clock::time_point FirstPresentAt() const { return firstPresent_; }
    const char* BackendName() const { return backendName_.c_str(); }
    SDL_Window* Handle() const { return window_; }
    // The size the window has now, in its own units (what it was fitted to, or what
    // the desktop made of the size asked for).
    void Size(int& width, int& height) const;
    // Writes the session from now on (before Run): see WindowOptions::recorder.
    void Record(InputRecorder& recorder) { options_.recorder = &recorder; }

private:
    SdlWindow(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {}
    void OnEvent(const SDL_Event& e);
    // Window points to canvas units, through the letterbox.
    Vec2 ToCanvas(float x, float y) const;
    void Send(void (Pointer::*what)(Vec2), float x, float y);
    void SetPausedOnce(bool paused);
    void PressBack();
    // Escape: on the desktop it goes back one level, on the phone it is the back key.
    void PressEscape();
    void PressKey(ListKey key, std::string_view name);
    bool DrawIfChanged();
    // Waits when the engine has nothing to do for a while; true if it waited.
    bool SleepWhileStill();

    Engine& engine_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::function<void(bool)> onPause_;
    std::string backendName_;
    bool closed_ = false;
    bool paused_ = false;
    bool dirty_ = true;  // the window itself asks for a redraw (resize, expose)
    std::uint64_t drawnVersion_ = 0;
    std::uint64_t drawnSignature_ = 0;
    std::int64_t presented_ = 0, frames_ = 0;
    std::chrono::steady_clock::time_point firstPresent_{};
    std::uint64_t lastTick_ = 0, nextDue_ = 0;
    // The last frame showed something new: the next one runs, as what changed may go on.
    bool justPresented_ = false;
    float sleptSeconds_ = 0;
    int refreshHz_ = 60;
    int windowedW_ = 0, windowedH_ = 0;  // the size before fullscreen
};

}  // namespace kh
