#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/HitTest.h"
#include "engine/render/WidgetDrawing.h"
#include "engine/render/PictureLoader.h"
#include "engine/sdl/QuitSignals.h"
#include "engine/sdl/WindowIcon.h"
#include "platform/Ui.h"

namespace kh {

namespace {

// How often a still screen looks at what sends no event; see SleepWhileStill.
constexpr double kLongestSleep = 0.25;

// Mesa's software GL costs five times SDL's own software renderer per frame here;
// without a DRM render node there is no GPU to make up for it.
bool HasRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// SDL would fall back to its off-screen driver, which opens a window nobody sees;
// only real displays count unless SDL_VIDEODRIVER names one.
void ChooseVideoDrivers() {
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return;
    std::string list;
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) list += "wayland,";
    if (const char* x = std::getenv("DISPLAY"); x && *x) list += "x11,";
    list += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
}

// The game's icon, drawn from the same SVG the desktop entry shows.
void SetIcon(SDL_Window* window) {
    constexpr int kIconSize = 64;
    Result<SDL_Surface*> icon = DecodePicture(kWindowIconSvg, true, kIconSize, kIconSize);
    if (!icon) return;  // a window without its icon still plays
    SDL_SetWindowIcon(window, *icon);
    SDL_FreeSurface(*icon);
}

}  // namespace

void SetWindowClass() {
    ::setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

void FitWindowSize(int usableWidth, int usableHeight, int& width, int& height) {
    constexpr int kLargestHeight = 960;
    height = std::min(kLargestHeight, usableHeight * 9 / 10);
    if (height * 9 / 16 > usableWidth * 9 / 10) height = usableWidth * 9 / 10 * 16 / 9;
    height = std::max(height, 16);
    width = height * 9 / 16;
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::Open(Engine& engine, WindowOptions options) {
    const bool software = options.backend == "software" || (options.backend == "auto" && !HasRenderNode());
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A touch screen sends touches; the mouse events SDL would add for them are dropped below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ChooseVideoDrivers();
    SetWindowClass();
    // SIGTERM and SIGINT are ours: SDL's quit event goes unread while a frame is busy.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Error{"", SDL_GetError()};
    }
    InstallQuitSignals();
    std::unique_ptr<SdlWindow> w(new SdlWindow(engine, std::move(options)));
    if (w->options_.width <= 0 || w->options_.height <= 0) {
        // 540 x 960 overflows a laptop's 768 rows: fit the display the window opens on.
        SDL_Rect usable{0, 0, 600, 1067};
        SDL_GetDisplayUsableBounds(0, &usable);
        FitWindowSize(usable.w, usable.h, w->options_.width, w->options_.height);
    }
    w->window_ = SDL_CreateWindow("Keyhole", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->options_.width,
                                  w->options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        return Error{"", SDL_GetError()};
    }
    SetIcon(w->window_);
    if (!software)
        w->target_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->target_) w->target_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->target_) {
        return Error{"", SDL_GetError()};
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->target_, &info);
    w->backendName_ = info.name ? info.name : "?";
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate > 0) w->refreshHz_ = mode.refresh_rate;
    w->renderer_ = std::make_unique<Renderer>(w->target_, w->options_.renderer, engine.Log());
    ShowOverlaysOf(*w->renderer_, engine);
    w->lastTick_ = SDL_GetPerformanceCounter();
    return w;
}

void SdlWindow::Size(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

SdlWindow::~SdlWindow() {
    renderer_.reset();  // its textures belong to target_
    if (target_) SDL_DestroyRenderer(target_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Run() {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const std::uint64_t period = freq / static_cast<std::uint64_t>(std::max(1, refreshHz_));
    nextDue_ = SDL_GetPerformanceCounter();
    // A recording counts its frames at a fixed frame time: it never sleeps. One that
    // stopped on a failed write lets the window run as it does unrecorded.
    auto recording = [this] { return options_.recorder && !options_.recorder->Failed(); };
    while (recording() ? Step(InputRecorder::kFrameTime) : Step()) {
        if (!recording() && !justPresented_ && SleepWhileStill()) {
            nextDue_ = SDL_GetPerformanceCounter();
            continue;
        }
        // Paced to the display: a vsync'd present already waited; the software path
        // and frames with nothing new to present wait here.
        nextDue_ += period;
        std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= nextDue_) {
            nextDue_ = now;
            continue;
        }
        SDL_Delay(static_cast<Uint32>((nextDue_ - now) * 1000 / freq));
    }
}

bool SdlWindow::SleepWhileStill() {
    const double frame = 1.0 / static_cast<double>(std::max(1, refreshHz_));
    // Frames before the next due time would change nothing: wait for input or that
    // time (or the frame count's end) instead.
    double wait = engine_.WakeTime() - engine_.Now();
    if (options_.frames >= 0) wait = std::min(wait, static_cast<double>(options_.frames - frames_) * frame);
    if (!(wait > 2 * frame)) return false;
    const std::uint64_t freq = SDL_GetPerformanceFrequency(), before = SDL_GetPerformanceCounter();
    auto elapsed = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
    };
    // What sends no event is looked at between short waits: a quit signal (SDL's
    // wait goes on through it), the network coming or going, a page that failed to open.
    const bool online = engine_.Host().NetworkReachable();
    for (double slept = 0; slept < wait; slept = elapsed()) {
        const double slice = std::min(wait - slept, kLongestSleep);
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(slice * 1000))) == 1) break;
        if (QuitSignal() || engine_.Host().NetworkReachable() != online || engine_.Host().LateFailuresWaiting()) break;
    }
    // The next frame's time covers the wait in full, so what fell due runs in it; the
    // frames waited through count, so that --frames N lasts as long either way.
    const double slept = elapsed();
    sleptSeconds_ = static_cast<float>(slept);
    frames_ += std::max<std::int64_t>(0, std::llround(slept / frame) - 1);
    return true;
}

bool SdlWindow::Step(float dt) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (dt < 0) {
        dt = frames_ == 0 ? 1.0f / static_cast<float>(refreshHz_)
                          : static_cast<float>(static_cast<double>(now - lastTick_) /
                                               static_cast<double>(SDL_GetPerformanceFrequency()));
        // A stall (a dragged window, a debugger) must not throw the game's clock
        // ahead; a wait while nothing was due is no stall.
        dt = std::clamp(dt, 0.0f, 0.1f + sleptSeconds_);
    }
    sleptSeconds_ = 0;
    lastTick_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) OnEvent(e);
    if (closed_ || QuitSignal()) return false;
    engine_.Frame(dt);
    justPresented_ = DrawIfChanged();
    ++frames_;
    if (engine_.Host().QuitRequested()) return false;
    return options_.frames < 0 || frames_ < options_.frames;
}

bool SdlWindow::DrawIfChanged() {
    const World& world = engine_.GetWorld();
    const std::uint64_t signature = renderer_->Signature(world, engine_.GuiDraws());
    // A still point-and-click screen needs no new pixels.
    if (!dirty_ && presented_ > 0 && world.Version() == drawnVersion_ && signature == drawnSignature_) return false;
    renderer_->Draw(world, engine_.GuiDraws(), engine_.Options().screenWidth, engine_.Options().screenHeight);
    SDL_RenderPresent(target_);
    if (presented_++ == 0) firstPresent_ = std::chrono::steady_clock::now();
    drawnVersion_ = world.Version();
    drawnSignature_ = signature;
    dirty_ = false;
    return true;
}

std::vector<std::uint32_t> SdlWindow::ReadPixels(int& width, int& height) {
    SDL_GetRendererOutputSize(target_, &width, &height);
    renderer_->Draw(engine_.GetWorld(), engine_.GuiDraws(), engine_.Options().screenWidth,
                    engine_.Options().screenHeight);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_RenderReadPixels(target_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), width * 4);
    SDL_RenderPresent(target_);
    return pixels;
}

Vec2 SdlWindow::ToCanvas(float x, float y) const {
    // Events come in window points; drawing is in output pixels (they differ on HiDPI).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(target_, &ow, &oh);
    Viewport view = Viewport::Fit(ow, oh);
    return view.ToCanvas(x * static_cast<float>(ow) / static_cast<float>(std::max(1, ww)),
                         y * static_cast<float>(oh) / static_cast<float>(std::max(1, wh)));
}

void SdlWindow::Send(void (Pointer::*what)(Vec2), float x, float y) {
    // The pointer decides what a press on the letterbox bars reaches: nothing.
    const Vec2 at = ToCanvas(x, y);
    engine_.QueueInput([this, what, at] { (engine_.GetPointer().*what)(at); });
    if (InputRecorder* r = options_.recorder) {
        if (what == &Pointer::Press) r->Press(frames_, at);
        if (what == &Pointer::Move) r->Move(frames_, at);
        if (what == &Pointer::Release) r->Release(frames_, at);
    }
}

void SdlWindow::PressEscape() {
    if (engine_.Host().CurrentPlatform() != Platform::Desktop) return PressBack();
    engine_.QueueInput([this] { engine_.PressEscape(); });
    if (options_.recorder) options_.recorder->Escape(frames_);
}

void SdlWindow::PressBack() {
    engine_.QueueInput([this] { engine_.PressBack(); });
    if (options_.recorder) options_.recorder->Back(frames_);
}

void SdlWindow::PressKey(ListKey key, std::string_view name) {
    engine_.QueueInput([this, key] { engine_.PressKey(key); });
    if (options_.recorder) options_.recorder->Key(frames_, name);
}

void SdlWindow::SetPausedOnce(bool paused) {
    // Focus loss and minimising often come together; the game hears one notice.
    if (paused_ == paused) return;
    paused_ = paused;
    engine_.QueueInput([this, paused] { engine_.SetPaused(paused); });
    if (options_.recorder) options_.recorder->Paused(frames_, paused);
    if (onPause_) onPause_(paused);
}

void SdlWindow::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // A signal ends the game at once; the close button lets the game ask first.
            if (QuitSignal() || !engine_.Host().CloseTaken()) closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPausedOnce(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPausedOnce(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                    dirty_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                PressEscape();
            } else if (e.key.keysym.sym == SDLK_AC_BACK) {
                PressBack();
            } else if (e.key.keysym.sym == SDLK_UP) {
                PressKey(ListKey::Up, "up");
            } else if (e.key.keysym.sym == SDLK_DOWN) {
                PressKey(ListKey::Down, "down");
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                PressKey(ListKey::Enter, "enter");
            } else if (e.key.keysym.sym == SDLK_F11) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                // A window manager puts the old size back; without one nobody does.
                if (full && windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
                dirty_ = true;
            }
            break;
        case SDL_TEXTINPUT: {
            // Letters as the keyboard's layout and input method wrote them.
            std::string text = e.text.text;
            engine_.QueueInput([this, text] { engine_.Type(text); });
            if (options_.recorder) options_.recorder->Type(frames_, text);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_X1) PressBack();
            if (e.button.button == SDL_BUTTON_LEFT)
                Send(&Pointer::Press, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
            Send(&Pointer::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT)
                Send(&Pointer::Release, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            engine_.QueueInput([this, notches] { engine_.GetPointer().Wheel(notches); });
            if (options_.recorder) options_.recorder->Wheel(frames_, notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            auto what = e.type == SDL_FINGERDOWN ? &Pointer::Press
                        : e.type == SDL_FINGERUP ? &Pointer::Release
                                                 : &Pointer::Move;
            Send(what, e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            break;
        }
        default:
            break;
    }
}

}  // namespace kh
