#pragma once
// What the engine running on this thread offers to components: the clock, scenes,
// lookups, destruction and input. Each call goes to that engine.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/Object.h"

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
Component* FindRemembered(const std::type_info& key, void* (*cast)(Component*));
}
// The first live component of type T on an active object, in scene order.
template <class T>
T* FindComponent() {
    return static_cast<T*>(
        static_cast<void*>(detail::FindComponent([](Component* c) -> void* { return dynamic_cast<T*>(c); })));
}
// The same, remembered by the running engine's world until the one found is
// destroyed, so that a component looked up every frame is not searched for.
template <class T>
T* FindRemembered() {
    return static_cast<T*>(static_cast<void*>(
        detail::FindRemembered(typeid(T), [](Component* c) -> void* { return dynamic_cast<T*>(c); })));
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
}  // namespace Input

}  // namespace kh
