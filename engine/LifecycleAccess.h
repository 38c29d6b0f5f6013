/*
 * Hands the engine the inner state of objects and components through static functions that keep
 * nothing themselves. Those returning a reference give the field itself, so a write through one
 * tells no listener and recomputes no active flag; that is left to the caller, through
 * RefreshActive for instance.
 */
#pragma once
// The engine's way into what game code cannot reach of objects and components: the
// tree, the lifecycle flags and the steps the frame calls.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace kh {

struct LifecycleAccess {
    static ObjectListener*& Listener(Object& o) { return o.listener_; }
    static Object*& Parent(Object& o) { return o.parent_; }
    static std::vector<std::unique_ptr<Object>>& Children(Object& o) { return o.children_; }
    static std::vector<std::unique_ptr<Component>>& Components(Object& o) { return o.components_; }
    static bool& Persistent(Object& o) { return o.persistent_; }
    static void MarkGone(Object& o) { o.life_->alive = false; }
    static void RefreshActive(Object& o, bool parentActive) { o.RefreshActiveInHierarchy(parentActive); }

    // Sets only the links back to the owner and the type; the owner's component list is not
    // touched here.
    static void Attach(Component& c, Object& owner, const TypeInfo& type) {
        c.owner_ = &owner;
        c.type_ = &type;
    }
    static bool& Awoken(Component& c) { return c.awoken_; }
    static bool& Started(Component& c) { return c.started_; }
    static void MarkGone(Component& c) { c.life_->alive = false; }
    static void Awake(Component& c) { c.Awake(); }
    static void Start(Component& c) { c.Start(); }
    static void Update(Component& c) { c.Update(); }
    static void OnGUI(Component& c) { c.OnGUI(); }
    static void OnApplicationPause(Component& c, bool paused) { c.OnApplicationPause(paused); }
};

}  // namespace kh
