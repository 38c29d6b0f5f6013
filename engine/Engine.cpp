#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/SceneLoader.h"
#include "engine/SqlitePrefStore.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/PrefStore.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace kh {

namespace {
thread_local Engine* current = nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), previous_(current), log_(options_.echoLog), host_(log_), world_(log_) {
    current = this;
    prefs_ = std::make_unique<SqlitePrefStore>(options_.prefsPath, log_);
    prefs_->Open();
    RegisterEngineTypes(registry_);
}

Engine::~Engine() {
    // Components may reach the engine while they are torn down.
    current = this;
    world_.ClearAll();
    // What the last frame wrote is committed at its end; this catches writes made
    // between frames.
    prefs_->CommitPending();
    current = previous_;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running on this thread");
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

bool Engine::LoadScene(std::string_view name, std::string* error) {
    Engine* outer = std::exchange(current, this);
    std::vector<std::unique_ptr<Object>> roots;
    std::string why;
    SceneLoader loader(registry_, options_.contentDir);
    bool ok = loader.Build(name, roots, why);
    if (ok) {
        world_.ClearScene();
        for (auto& r : roots) world_.AddRoot(std::move(r));
        scene_ = std::string(name);
        ads_.SceneStarted(time_);
        world_.RunAwake();
    } else {
        log_.Error("scene not loaded: " + why);
        if (error) *error = why;
    }
    current = outer;
    return ok;
}

void Engine::SetPaused(bool paused) {
    host_.SetPaused(paused);
    // While a full-screen ad is up the game is already away; the ad tells its return.
    if (!ads_.HoldsApp()) world_.NotifyPause(paused);
}

void Engine::Frame(float dt) {
    Engine* outer = std::exchange(current, this);
    ++frame_;
    delta_ = dt;
    time_ += dt;

    while (!input_.empty()) {
        auto action = std::move(input_.front());
        input_.pop_front();
        action();
    }
    ads_.Pump(time_);
    world_.RunSetups();
    world_.RunUpdates();
    world_.AdvanceSlides(dt);
    world_.RunDueCalls(time_);
    world_.RunRoutines(frame_);
    world_.CollectDestroyed();
    if (requestedLoad_) {
        std::string name = std::move(*requestedLoad_);
        requestedLoad_.reset();
        LoadScene(name);
    }
    // What this frame switched on is drawn after its early set-up, never before.
    world_.RunPendingAwake();
    guiDraws_.clear();
    world_.RunGui();
    if (drawHook_) drawHook_();
    prefs_->CommitPending();
    backDown_ = false;
    current = outer;
}

// ---- the platform facade, served by the current engine ----

namespace Log {
void Error(std::string_view line) { Engine::Current().Log().Error(line); }
}  // namespace Log

PrefStore& Prefs() { return Engine::Current().Prefs(); }
AppServices& App() { return Engine::Current().Host(); }
Registry& Types() { return Engine::Current().Types(); }

namespace Time {
double Now() { return Engine::Current().Now(); }
float Delta() { return Engine::Current().Delta(); }
std::int64_t FrameCount() { return Engine::Current().FrameCount(); }
}  // namespace Time

namespace Scenes {
void Load(std::string_view name) { Engine::Current().RequestLoad(name); }
const std::string& Current() { return Engine::Current().CurrentScene(); }
Object* FindActive(std::string_view name) { return Engine::Current().GetWorld().FindActive(name); }
void KeepAcrossLoads(Object& object) { Engine::Current().GetWorld().KeepAcrossLoads(object); }
namespace detail {
Component* FindComponent(void* (*cast)(Component*)) { return Engine::Current().GetWorld().FindComponent(cast); }
}  // namespace detail
}  // namespace Scenes

void Destroy(Object& object) { Engine::Current().GetWorld().Destroy(object); }
void Destroy(Component& component) { Engine::Current().GetWorld().Destroy(component); }
void Destroy(Object& object, double seconds) {
    Engine& e = Engine::Current();
    e.GetWorld().DestroyLater(object, e.Now() + seconds);
}

namespace Input {
bool BackKeyDown() { return Engine::Current().BackKeyDown(); }
}  // namespace Input

void Component::Invoke(std::string_view method, double seconds) {
    Engine& e = Engine::Current();
    e.GetWorld().Schedule(*this, method, e.Now() + seconds);
}

void Component::StartRoutine(Routine routine) {
    Engine& e = Engine::Current();
    e.GetWorld().StartRoutine(*this, std::move(routine), e.FrameCount());
}

namespace Tween {
void Slide(Object& object, SlideArgs args) { Engine::Current().GetWorld().Slide(object, args); }
float Ease(float start, float target, float t) {
    return start + (target - start) * (1.0f - std::exp2(-10.0f * t));
}
}  // namespace Tween

namespace Gui {
void SetColor(Color c) { Engine::Current().GuiColor() = c; }
Color GetColor() { return Engine::Current().GuiColor(); }
void DrawTexture(Rect screenRect, const Texture2D& texture) {
    Engine& e = Engine::Current();
    e.AddGuiDraw(GuiDraw{screenRect, e.GuiColor(), &texture});
}
int ScreenWidth() { return Engine::Current().Options().screenWidth; }
int ScreenHeight() { return Engine::Current().Options().screenHeight; }
}  // namespace Gui

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : width_(width), height_(height), format_(format), mipmaps_(mipmaps),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color{0, 0, 0, 1}) {}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == TextureFormat::RGB24) c.a = 1;  // no alpha channel to hold it
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

const FieldInfo* TypeInfo::Field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::Handler(std::string_view n) const {
    auto it = handlers.find(n);
    return it == handlers.end() ? nullptr : &it->second;
}

void RunBindings(const Bindings& bindings, double argument) {
    World& world = Engine::Current().GetWorld();
    for (const auto& b : bindings) {
        Component* c = b.target.Get();
        if (!c || !b.handler) continue;  // a destroyed target answers nothing
        world.Guarded(*c, b.handler->name, [&] { b.handler->call(*c, argument); });
    }
}

void Image::Bind(Registry& r) {
    r.Type<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("enabled", &Image::enabled)
        .Field("raycastTarget", &Image::raycastTarget);
}

void Text::Bind(Registry& r) {
    r.Type<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("align", &Text::align);
}

void Button::Bind(Registry& r) { r.Type<Button>("Button").Field("onClick", &Button::onClick); }

void Slider::SetValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value) return;
    value = v;
    RunBindings(onValueChanged, value);
}

std::string Slider::Validate() const {
    if (!(minValue <= maxValue)) return "minValue is above maxValue";
    if (value < minValue || value > maxValue) return "value lies outside minValue..maxValue";
    return {};
}

void Slider::Bind(Registry& r) {
    r.Type<Slider>("Slider")
        .Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("onValueChanged", &Slider::onValueChanged);
}

void RegisterEngineTypes(Registry& registry) {
    Image::Bind(registry);
    Text::Bind(registry);
    Button::Bind(registry);
    Dropdown::Bind(registry);
    Slider::Bind(registry);
    AudioSource::Bind(registry);
}

}  // namespace kh
