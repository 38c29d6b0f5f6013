#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Assert.h"
#include "engine/SceneLoader.h"
#include "platform/Runtime.h"

namespace kh {

namespace {
thread_local Engine* current = nullptr;
thread_local CurrentEngine* innermost = nullptr;
}  // namespace

CurrentEngine::CurrentEngine(Engine& engine)
    : outer_(std::exchange(current, &engine)), outerScope_(std::exchange(innermost, this)) {
    Scenes::detail::runningWorld = engine.GetWorld().Id();
}

CurrentEngine::~CurrentEngine() noexcept(false) {
    if (innermost == this) {
        current = outer_;
        innermost = outerScope_;
        Scenes::detail::runningWorld = current ? current->GetWorld().Id() : 0;
        return;
    }
    // Out of order: the scope opened just after this one takes its place in the
    // chain, so that the scopes still open put back what was current before them.
    for (CurrentEngine* s = innermost; s; s = s->outerScope_) {
        if (s->outerScope_ != this) continue;
        s->outerScope_ = outerScope_;
        s->outer_ = outer_;
        break;
    }
    Scenes::detail::runningWorld = current ? current->GetWorld().Id() : 0;
    // Already unwinding, a second exception would end the program without a word.
    if (std::uncaught_exceptions() == 0)
        KH_ASSERT(false, "an engine scope ended while one opened after it still lasts");
}

Engine::Engine(EngineOptions options, const Services& services)
    : options_(std::move(options)), log_(options_.echoLog), host_(log_), world_(log_) {
    KH_ASSERT(services.store && services.ads, "an engine needs a store and an ad service");
    ads_ = services.ads(log_);
    prefs_ = services.store(log_);
    audio_ = services.audio ? services.audio() : std::make_unique<RecordingAudio>();
    (void)prefs_->Open();  // a refusal is in the log; the store works from memory
    overlays_.push_back(&list_);
    if (Overlay* screen = ads_->AsOverlay()) overlays_.push_back(screen);
    overlays_.push_back(&notice_);
    host_.SetNoticeSink([this](std::string text) { notice_.Show(std::move(text), time_); });
    RegisterEngineTypes(registry_);
}

Engine::~Engine() {
    // Components may reach the engine while they are torn down.
    CurrentEngine scope(*this);
    world_.ClearAll();
    // What the last frame wrote is committed at its end; this catches writes made
    // between frames.
    prefs_->CommitPending();
}

Engine& Engine::Current() {
    KH_ASSERT(current, "no engine is running on this thread");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

Status Engine::LoadScene(std::string_view name) {
    CurrentEngine scope(*this);
    return StartScene(BuildScene(name));
}

Engine::BuiltScene Engine::BuildScene(std::string_view name) const {
    return {std::string(name), SceneLoader(registry_, options_.contentDir).Build(name)};
}

Status Engine::StartScene(BuiltScene scene) {
    CurrentEngine scope(*this);
    if (!scene.roots) {
        log_.Error("scene not loaded: " + scene.roots.Message());
        return scene.roots.error();
    }
    world_.ClearScene();
    for (auto& r : scene.roots.value()) world_.AddRoot(std::move(r));
    scene_ = std::move(scene.name);
    ads_->SceneStarted(time_);
    world_.RunAwake();
    return {};
}

void Engine::PressBack() {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->Back()) return;
    backDown_ = true;
}

void Engine::PressEscape() {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->Escape()) return;
    escapeDown_ = true;
}

void Engine::Type(std::string_view text) {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->Type(text) || (*it)->Shuts()) return;
}

void Engine::PressKey(ListKey key) {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->Key(key) || (*it)->Shuts()) return;
}

void Engine::SetPaused(bool paused) {
    host_.SetPaused(paused);
    // While a full-screen ad is up the game is already away; the ad tells its return.
    for (const Overlay* o : overlays_)
        if (o->HoldsApp()) return;
    world_.NotifyPause(paused);
}

void Engine::Frame(float dt) {
    CurrentEngine scope(*this);
    ++frame_;
    delta_ = dt;
    time_ += dt;
    notice_.Advance(time_);
    const std::uint64_t version = world_.Version(), ran = world_.Ran(), reads = clockReads_;
    const bool input = !input_.empty() || requestedLoad_;
    const std::size_t guiBefore = guiDraws_.size();

    while (!input_.empty()) {
        auto action = std::move(input_.front());
        input_.pop_front();
        world_.GuardedInput(action);
    }
    ads_->Pump(time_);
    host_.DeliverLateFailures();
    world_.RunSetups();
    world_.RunUpdates();
    world_.AdvanceSlides(dt);
    world_.RunDueCalls(time_);
    world_.RunRoutines(frame_);
    world_.CollectDestroyed();
    if (requestedLoad_) {
        std::string name = std::move(*requestedLoad_);
        requestedLoad_.reset();
        (void)LoadScene(name);  // a refusal is in the log
        // A scene loaded here is drawn below: give it its whole set-up (Start too),
        // or its first frame shows what only Start fills in (a caption, a flag).
        world_.RunSetups();
    }
    // What this frame switched on is drawn after its early set-up, never before.
    world_.RunPendingAwake();
    guiDraws_.clear();
    world_.RunGui();
    if (drawHook_) drawHook_();
    const bool wrote = prefs_->PendingCount() > 0;
    prefs_->CommitPending();
    backDown_ = false;
    escapeDown_ = false;
    const bool quiet = !input && !wrote && !requestedLoad_ && input_.empty() && world_.Version() == version &&
             world_.Ran() == ran && clockReads_ == reads && guiDraws_.size() == guiBefore && !world_.Busy();
    // A step may answer in the next frame what another changed in this one: two quiet
    // frames in a row make a still screen.
    quietFrames_ = quiet ? quietFrames_ + 1 : 0;
}

double Engine::WakeTime() const {
    if (quietFrames_ < 2 || !input_.empty() || requestedLoad_ || host_.LateFailuresWaiting()) return time_;
    double next = world_.NextDue();
    for (const Overlay* o : overlays_) next = std::min(next, o->NextDue());
    return next;
}

}  // namespace kh
