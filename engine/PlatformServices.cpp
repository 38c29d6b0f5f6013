// The free functions of the platform headers, each served by the engine whose frame
// is running on this thread.
#include <atomic>
#include <cmath>

#include "engine/Engine.h"
#include "platform/Ads.h"
#include "platform/App.h"
#include "platform/Component.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"
#include "platform/VideoAds.h"

namespace kh {

namespace Log {
void Error(std::string_view line) {
    Engine::Current().Log().Error(line);
}
}  // namespace Log

PrefStore& Prefs() {
    return Engine::Current().Prefs();
}
AppServices& App() {
    return Engine::Current().Host();
}
Registry& Types() {
    return Engine::Current().Types();
}

namespace Time {
// A component that reads the clock may act on time alone: the engine keeps its frames coming.
double Now() {
    Engine& e = Engine::Current();
    e.NoteClockRead();
    return e.Now();
}
// Counts as a clock read just as Now does, and so does FrameCount: movement by the frame's length
// needs further frames too.
float Delta() {
    Engine& e = Engine::Current();
    e.NoteClockRead();
    return e.Delta();
}
std::int64_t FrameCount() {
    Engine& e = Engine::Current();
    e.NoteClockRead();
    return e.FrameCount();
}
}  // namespace Time

namespace Scenes {
void Load(std::string_view name) {
    Engine::Current().RequestLoad(name);
}
const std::string& Current() {
    return Engine::Current().CurrentScene();
}
Object* FindActive(std::string_view name) {
    return Engine::Current().GetWorld().FindActive(name);
}
void KeepAcrossLoads(Object& object) {
    Engine::Current().GetWorld().KeepAcrossLoads(object);
}
namespace detail {
// The type sought arrives as a cast function, so the world can search without naming the type.
Component* FindComponent(void* (*cast)(Component*)) {
    return Engine::Current().GetWorld().FindComponent(cast);
}
Component* FindRemembered(std::size_t slot, void* (*cast)(Component*)) {
    return Engine::Current().GetWorld().FindRemembered(slot, cast);
}
// One counter serves the whole process, whichever engine is current. It is atomic so that two
// threads asking at once get different slots; numbers start at 0 and are not handed back.
std::size_t NewRememberSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail
}  // namespace Scenes

void Destroy(Object& object) {
    Engine::Current().GetWorld().Destroy(object);
}
void Destroy(Component& component) {
    Engine::Current().GetWorld().Destroy(component);
}
// The delay becomes a point in game time: 2.5 seconds asked at 12.0 falls due at 14.5. The
// engine's clock is read directly, not through Time::Now, so this does not count as a component
// reading the clock.
void Destroy(Object& object, double seconds) {
    Engine& e = Engine::Current();
    e.GetWorld().DestroyLater(object, e.Now() + seconds);
}

namespace Input {
bool BackKeyDown() {
    return Engine::Current().BackKeyDown();
}
bool EscapeKeyDown() {
    return Engine::Current().EscapeKeyDown();
}
}  // namespace Input

// Due at an absolute game time, as in the delayed Destroy, and likewise without noting a clock
// read.
void Component::Invoke(std::string_view method, double seconds) {
    Engine& e = Engine::Current();
    e.GetWorld().Schedule(*this, method, e.Now() + seconds);
}

// The world gets the number of the frame the routine was started in along with it.
void Component::StartRoutine(Routine routine) {
    Engine& e = Engine::Current();
    e.GetWorld().StartRoutine(*this, std::move(routine), e.FrameCount());
}

namespace Tween {
void Slide(Object& object, SlideArgs args) {
    Engine::Current().GetWorld().Slide(object, args);
}
// Fast at first, then slowing. From 0 to 100 it gives 50 at t 0.1, 75 at 0.2 and about 99.9 at 1,
// so it stops just short of the target; a caller that must land on it has to set it. `t` is not
// clamped.
float Ease(float start, float target, float t) {
    return start + (target - start) * (1.0f - std::exp2(-10.0f * t));
}
}  // namespace Tween

namespace Gui {
void SetColor(Color c) {
    Engine::Current().GuiColor() = c;
}
Color GetColor() {
    return Engine::Current().GuiColor();
}
// Records the draw with the colour in force at this call. The texture is kept by address, so it
// must outlive the recorded draw.
void DrawTexture(Rect screenRect, const Texture2D& texture) {
    Engine& e = Engine::Current();
    e.AddGuiDraw(GuiDraw{screenRect, e.GuiColor(), &texture});
}
int ScreenWidth() {
    return Engine::Current().Options().screenWidth;
}
int ScreenHeight() {
    return Engine::Current().Options().screenHeight;
}
}  // namespace Gui

namespace Ads {
// The size is accepted but not used; only the unit and the position are passed on.
std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize, AdPosition position) {
    return Engine::Current().Ads().CreateBanner(unitId, position);
}
std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) {
    return Engine::Current().Ads().CreateInterstitial(unitId);
}
// Gives a reference, so assigning to it changes the handle the engine keeps for the slot.
BannerHandle& Kept(const BannerSlot& slot) {
    return Engine::Current().KeptBanner(slot);
}
}  // namespace Ads

namespace VideoAds {
bool IsReady() {
    return Engine::Current().Ads().VideoReady();
}
void Show() {
    Engine::Current().Ads().ShowVideo();
}
}  // namespace VideoAds

}  // namespace kh
