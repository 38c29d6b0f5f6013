#pragma once
// What the engine running on this thread offers to components: the clock, scenes,
// lookups, destruction and input. Each call goes to that engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace kh {

namespace Time {
// Seconds since the app started, as of the current frame.
double Now();
// Seconds since the previous frame.
float Delta();
std::int64_t FrameCount();
}  // namespace Time

namespace Scenes {
// Replaces the current scene by `name` after this frame's routines; objects kept
// across loads stay.
void Load(std::string_view name);
const std::string& Current();
// The first active object of that name (or "Parent/Child" path), or null.
Object* FindActive(std::string_view name);
// Marks the top of the object's tree to survive scene loads.
void KeepAcrossLoads(Object& object);

namespace detail {
Component* FindComponent(void* (*cast)(Component*));
Component* FindRemembered(std::size_t slot, void* (*cast)(Component*));
// A small number for each type looked up so, the same in every file.
std::size_t NewRememberSlot();
template <class T>
inline const std::size_t kRememberSlot = NewRememberSlot();
}
// The first live component of type T on an active object, in scene order.
template <class T>
T* FindComponent() {
    return static_cast<T*>(
        static_cast<void*>(detail::FindComponent([](Component* c) -> void* { return dynamic_cast<T*>(c); })));
}
namespace detail {
// The number of the world of the engine running on this thread (never reused; 0:
// none), which its scope sets.
inline thread_local std::uint64_t runningWorld = 0;
}  // namespace detail
// The same, remembered by the running engine's world until the one found is
// destroyed, so that a component looked up every frame is not searched for.
template <class T>
T* FindRemembered() {
    // The last answer on this thread, good while its world runs and it lives (that
    // world's memory of it keeps its life token): most lookups end here.
    thread_local std::uint64_t world = 0;
    thread_local T* last = nullptr;
    thread_local const LifeToken* life = nullptr;
    if (world && world == detail::runningWorld && life && life->alive) return last;
    Component* found =
        detail::FindRemembered(detail::kRememberSlot<T>, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
    world = detail::runningWorld;
    last = static_cast<T*>(static_cast<void*>(found));
    life = found ? found->LifeOf().get() : nullptr;
    return last;
}
}  // namespace Scenes

// Destroys at once: no further calls reach it; its memory goes at the end of the frame.
void Destroy(Object& object);
void Destroy(Component& component);
// Destroys the object after `seconds`.
void Destroy(Object& object, double seconds);

namespace Input {
// The Android back key went down in this frame.
bool BackKeyDown();
// The desktop's Escape went down in this frame and no overlay took it.
bool EscapeKeyDown();
}  // namespace Input

}  // namespace kh
