#pragma once
// One running game: the clock, the frame loop in its fixed order, the scene
// loader and the services components reach through the platform headers.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioOutput.h"
#include "engine/DropdownOverlay.h"
#include "engine/ErrorLogBuffer.h"
#include "engine/HostServices.h"
#include "engine/NoticeOverlay.h"
#include "engine/Pointer.h"
#include "engine/SceneLoader.h"
#include "engine/Services.h"
#include "engine/World.h"
#include "platform/Gui.h"
#include "platform/Registry.h"
#include "platform/Result.h"

namespace kh {

class Engine;

// Makes an engine the current one on this thread while the scope lasts, and puts
// back the one before it however the scope is left. No engine is current by being
// built: a frame, a load and the engine's teardown open their own scope, and a front
// end, the driver or a test opens one for what it does between frames. Scopes nest
// strictly: ending one while a scope opened after it still lasts is a programmer error.
class CurrentEngine {
public:
    explicit CurrentEngine(Engine& engine);
    ~CurrentEngine() noexcept(false);
    CurrentEngine(const CurrentEngine&) = delete;
    CurrentEngine& operator=(const CurrentEngine&) = delete;

private:
    Engine* outer_;
    CurrentEngine* outerScope_;
};

struct EngineOptions {
    std::string contentDir;
    bool echoLog = false;
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
public:
    // Makes each of the port's services; the store is opened here (a store it
    // cannot use as it is has said so in the log and works from memory).
    Engine(EngineOptions options, const Services& services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the innermost scope open on this thread.
    static Engine& Current();
    static bool HasCurrent();

    Registry& Types() { return registry_; }
    World& GetWorld() { return world_; }
    ErrorLogBuffer& Log() { return log_; }
    SaveStore& Prefs() { return *prefs_; }
    HostServices& Host() { return host_; }
    AdService& Ads() { return *ads_; }
    // What lies over the scene, bottom to top: the open drop-down list first, then
    // the ads' screen, then whatever a port added, and the notice line on top.
    const std::vector<Overlay*>& Overlays() const { return overlays_; }
    void AddOverlay(Overlay& overlay) { overlays_.insert(overlays_.end() - 1, &overlay); }
    // The notice line kh::App().Notice writes to.
    const NoticeOverlay& Notices() const { return notice_; }
    DropdownOverlay& List() { return list_; }
    const DropdownOverlay& List() const { return list_; }
    // The banner handles the game keeps across scenes, one per slot.
    BannerHandle& KeptBanner(const BannerSlot& slot) { return keptBanners_[&slot]; }
    // Where taps, drags and the wheel go; calls belong in QueueInput.
    Pointer& GetPointer() { return pointer_; }
    const Pointer& GetPointer() const { return pointer_; }
    // Where audio sources play: the services' output, or a recording one, until a
    // front end sets its own (before the first scene loads, so that every source
    // plays on the same one).
    AudioOutput& Audio() { return *audio_; }
    void SetAudioOutput(std::unique_ptr<AudioOutput> output) { audio_ = std::move(output); }
    const EngineOptions& Options() const { return options_; }

    // Replaces the current scene with content/scenes/NAME.json now and runs the new
    // components' early set-ups. A refused file changes nothing; the reason is in
    // the answer and in the log.
    Status LoadScene(std::string_view name);
    // The first half of LoadScene: reads and builds the scene file without touching
    // the running game, so that any thread may call it once the types are registered
    // (the window builds its first scene while it opens).
    struct BuiltScene {
        std::string name;
        Result<SceneRoots> roots;
    };
    BuiltScene BuildScene(std::string_view name) const;
    // The second half: replaces the current scene with one built ahead.
    Status StartScene(BuiltScene scene);
    void RequestLoad(std::string_view name) { requestedLoad_ = std::string(name); }
    const std::string& CurrentScene() const { return scene_; }

    // Runs one frame of `dt` seconds.
    void Frame(float dt);
    // Runs in the input phase of the next frame.
    void QueueInput(std::function<void()> action) { input_.push_back(std::move(action)); }
    // An overlay that answers the back key (a full-screen ad closes, as on the
    // phone) keeps it from the game under it.
    void PressBack();
    bool BackKeyDown() const { return backDown_; }
    // The desktop's Escape: an overlay that closes something takes it first (as it
    // takes the back key); otherwise the game hears it for one frame.
    void PressEscape();
    bool EscapeKeyDown() const { return escapeDown_; }
    // Typed text and the list keys go to the overlays, top down, as far as the
    // first that takes them or hides what lies under it; the game never hears them.
    void Type(std::string_view text);
    void PressKey(ListKey key);
    void SetPaused(bool paused);

    // When the next frame has anything to do, in game time: Now() when it must run
    // at once (something moved, ran, read the clock or waits for a frame), the time
    // the next delayed call or ad event falls due, or infinity: nothing happens
    // until input. A front end may sleep until then instead of running frames.
    double WakeTime() const;
    // A component read the clock (Time::Now, Delta, FrameCount): it may act on time alone.
    void NoteClockRead() { ++clockReads_; }

    double Now() const { return time_; }
    float Delta() const { return delta_; }
    std::int64_t FrameCount() const { return frame_; }

    // The GUI pass of the last frame drawn.
    const std::vector<GuiDraw>& GuiDraws() const { return guiDraws_; }
    void AddGuiDraw(const GuiDraw& d) { guiDraws_.push_back(d); }
    Color& GuiColor() { return guiColor_; }
    // Called in the drawing phase, after the GUI pass; the front end draws here.
    void SetDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }

private:
    EngineOptions options_;
    ErrorLogBuffer log_;
    Registry registry_;
    HostServices host_;
    std::unique_ptr<AdService> ads_;
    std::map<const BannerSlot*, BannerHandle> keptBanners_;
    std::unique_ptr<SaveStore> prefs_;
    // Outlives the world: sources release themselves as they are destroyed.
    std::unique_ptr<AudioOutput> audio_;
    World world_;
    DropdownOverlay list_{world_};
    NoticeOverlay notice_;
    std::vector<Overlay*> overlays_;
    Pointer pointer_{*this};
    std::string scene_;
    std::optional<std::string> requestedLoad_;
    std::deque<std::function<void()>> input_;
    bool backDown_ = false;
    bool escapeDown_ = false;
    double time_ = 0;
    float delta_ = 0;
    std::int64_t frame_ = 0;
    std::uint64_t clockReads_ = 0;
    // Frames in a row that changed nothing, ran nothing and read no clock.
    int quietFrames_ = 0;
    std::vector<GuiDraw> guiDraws_;
    Color guiColor_{1, 1, 1, 1};
    std::function<void()> drawHook_;
};

// Registers the engine's own component types (widgets, audio sources, ...).
void RegisterEngineTypes(Registry& registry);

}  // namespace kh
