/*
 * Drives components through a flat list that Ordered rebuilds from the object tree only once
 * orderDirty_ is set. Additions raise setupPending_, which RunSetups answers with Awake and then
 * Start; the per-frame steps skip what has not started. Destroy only marks and raises
 * destroyPending_, and CollectDestroyed later frees the memory, so it must not run while a pass
 * over components is under way. Delayed calls and routines hold raw owner pointers beside a life
 * token, which is checked before the owner is used.
 */
#include "engine/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/Assert.h"
#include "engine/LifecycleAccess.h"

namespace kh {

namespace {
using Access = LifecycleAccess;

// An object is only ever listened to by the world that holds it.
World* WorldOf(Object& o) {
    // A null listener stays null through the cast; AddChild and AddComponent take that as a tree
    // no world has adopted yet.
    return static_cast<World*>(Access::Listener(o));
}

// Delayed calls fall due when the clock reaches their time; the clock is a sum of
// frame times, so allow for its rounding.
constexpr double kDueSlack = 1e-6;

// Set by the base versions of the per-frame and GUI steps: the step just called
// was not overridden. One world runs its frame on one thread.
thread_local bool baseStepRan = false;

// Returns at least one part, so callers may read parts[0]: "a/b" gives "a" and "b", and an empty
// path gives one empty part.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        parts.emplace_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Visits a parent before its children and skips a destroyed object's whole subtree. The child
// lists are iterated directly, so fn must not change the list that holds the object it is given.
template <class Fn>
void Walk(Object& o, const Fn& fn) {
    if (o.IsDestroyed()) return;
    fn(o);
    for (const auto& c : o.Children()) Walk(*c, fn);
}
}  // namespace

// An override must not call this base version: RunStep would then take its type for one without
// the step and leave it out of later passes.
void Component::Update() {
    baseStepRan = true;
}
void Component::OnGUI() {
    baseStepRan = true;
}

World::~World() { ClearAll(); }

void World::ClearAll() {
    for (auto& r : roots_) MarkDestroyed(*r);
    // Calls and routines point at components, so they are dropped before roots_ frees those.
    routines_.clear();
    calls_.clear();
    slides_.clear();
    destroys_.clear();
    roots_.clear();
    ordered_.clear();
    // The step lists still hold old pointers here; the next Ordered rebuild changes orderBuilds_,
    // which makes Steppers refill them before they are walked.
    orderDirty_ = true;
}

Object& World::AddRoot(std::unique_ptr<Object> object) {
    // The whole subtree is visited because children added before adoption copied their parent's
    // listener when it did not yet name this world.
    std::function<void(Object&)> adopt = [&](Object& o) {
        Access::Listener(o) = this;
        for (auto& c : Access::Children(o)) adopt(*c);
    };
    adopt(*object);
    Access::RefreshActive(*object, true);
    roots_.push_back(std::move(object));
    orderDirty_ = setupPending_ = true;
    ++version_;
    return *roots_.back();
}

Object& World::AddChild(Object& parent, std::unique_ptr<Object> child) {
    Access::Listener(*child) = Access::Listener(parent);
    Access::Parent(*child) = &parent;
    Access::RefreshActive(*child, parent.ActiveInHierarchy());
    auto& children = Access::Children(parent);
    children.push_back(std::move(child));
    if (World* w = WorldOf(parent)) {
        w->orderDirty_ = w->setupPending_ = true;
        ++w->version_;
    }
    // The reference is to the object, not to its slot in the vector, so it stays valid when more
    // children are added.
    return *children.back();
}

Component& World::AddComponent(Object& object, const TypeInfo& type) {
    auto c = type.create();
    Access::Attach(*c, object, type);
    auto& components = Access::Components(object);
    components.push_back(std::move(c));
    // Awake and Start do not run here; the raised flag leaves them to the next set-up pass.
    if (World* w = WorldOf(object)) w->orderDirty_ = w->setupPending_ = true;
    return *components.back();
}

std::vector<std::unique_ptr<Object>>& World::SiblingsOf(Object& object) {
    Object* parent = Access::Parent(object);
    return parent ? Access::Children(*parent) : roots_;
}

std::size_t World::SiblingIndexOf(const Object& object) {
    const auto& list = SiblingsOf(const_cast<Object&>(object));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &object) return i;
    return 0;
}

void World::MoveAmongSiblings(Object& object, std::size_t index) {
    auto* list = &SiblingsOf(object);
    // Without this check, size() - 1 below would wrap around on an empty list.
    if (list->empty()) return;
    const auto from = static_cast<long>(SiblingIndexOf(object));
    // An index past the end means the last place: 9 among four siblings becomes 3.
    const auto to = static_cast<long>(std::min(index, list->size() - 1));
    if (from == to) return;
    // Rotating only the span between the two places keeps the others in order. With A B C D,
    // moving A from 0 to 2 gives B C A D, and moving D from 3 to 1 gives A D B C.
    auto at = list->begin();
    if (from < to)
        std::rotate(at + from, at + from + 1, at + to + 1);
    else
        std::rotate(at + to, at + from, at + from + 1);
    orderDirty_ = true;
    ++version_;
}

// The list also holds components on inactive objects and ones not yet set up, and one destroyed
// after the rebuild stays in it, so each pass tests those states itself.
const std::vector<Component*>& World::Ordered() const {
    if (orderDirty_) {
        ordered_.clear();
        for (const auto& r : roots_)
            Walk(*r, [&](Object& o) {
                for (const auto& c : o.Components())
                    if (!c->IsDestroyed()) ordered_.push_back(c.get());
            });
        orderDirty_ = false;
        // The first rebuild makes this 1, so a fresh StepList, whose builtFrom is 0, does not
        // match and gets filled.
        ++orderBuilds_;
    }
    return ordered_;
}

const std::vector<Component*>& World::Steppers(StepList& steps) {
    const auto& order = Ordered();
    // A rebuilt order may hold new or freed components, and a newly learned type must be filtered
    // out; either makes the list stale. The set of types without the step is kept across rebuilds.
    if (steps.builtFrom != orderBuilds_ || steps.learned) {
        steps.list.clear();
        for (Component* c : order)
            if (!steps.without.contains(&c->Type())) steps.list.push_back(c);
        steps.builtFrom = orderBuilds_;
        steps.learned = false;
    }
    return steps.list;
}

// The message is not part of the match: a second, different error from the same step of the same
// component is not logged.
void World::Report(const Component& c, std::string_view what, std::string_view message) {
    // A step that fails every frame is told once.
    for (const auto& r : reported_)
        if (r.life.lock() == c.LifeOf() && r.what == what) return;
    // Holds the life weakly, so the record does not prolong it; CollectDestroyed drops records of
    // components that are gone.
    reported_.push_back(Reported{c.LifeOf(), std::string(what)});
    log_.Error(c.Type().name + "." + std::string(what) + ": " + std::string(message));
}

void World::RunAwake() {
    const auto& order = Ordered();
    // Walked by index because an Awake may add components and then look one up, which rebuilds
    // this same vector and would invalidate iterators.
    for (std::size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i];
        if (Access::Awoken(*c) || c->IsDestroyed() || !c->Owner().ActiveInHierarchy()) continue;
        // Set before the call, so an Awake that throws is not tried again.
        Access::Awoken(*c) = true;
        ++ran_;
        Guarded(*c, "Awake", [c] { Access::Awake(*c); });
    }
}

void World::RunSetups() {
    if (!setupPending_) return;
    // Cleared before the passes, so that what an Awake or Start adds or switches on raises it
    // again and gets its set-up in the next RunSetups.
    setupPending_ = false;
    RunAwake();
    // Fetched again because the Awake pass may have added components. Running that pass in full
    // first means its Awakes come before the first Start here.
    const auto& order = Ordered();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i];
        // The Awoken test holds back components added during this loop: they wait for an Awake of
        // their own.
        if (Access::Started(*c) || !Access::Awoken(*c) || c->IsDestroyed() || !c->Owner().ActiveInHierarchy()) continue;
        Access::Started(*c) = true;
        ++ran_;
        Guarded(*c, "Start", [c] { Access::Start(*c); });
    }
}

template <class Step>
void World::RunStep(StepList& steps, std::string_view what, Step step) {
    // The list is only rebuilt between passes: what a step adds waits for its
    // set-up anyway, and nothing is freed before the frame's end.
    const auto& list = Steppers(steps);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!Access::Started(*c) || c->IsDestroyed() || !c->Owner().ActiveInHierarchy()) continue;
        // Cleared for each component, so that a base step run by the one before is not blamed on
        // this type.
        baseStepRan = false;
        Guarded(*c, what, [&] { step(*c); });
        // One component decides for its whole type, but the list changes only at the next pass:
        // with 300 started components of a type lacking Update, all 300 are called once and none
        // afterwards.
        if (baseStepRan && steps.without.insert(&c->Type()).second) steps.learned = true;
    }
}

void World::RunUpdates() {
    RunStep(updaters_, "Update", [](Component& c) { Access::Update(c); });
}

void World::RunGui() {
    RunStep(drawers_, "OnGUI", [](Component& c) { Access::OnGUI(c); });
}

void World::NotifyPause(bool paused) {
    const auto& order = Ordered();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Component* c = order[i];
        // Awake is enough here: unlike in RunStep, a component whose Start has not run still hears
        // of the pause.
        if (!Access::Awoken(*c) || c->IsDestroyed() || !c->Owner().ActiveInHierarchy()) continue;
        Guarded(*c, "OnApplicationPause", [c, paused] { Access::OnApplicationPause(*c, paused); });
    }
}

float World::XOf(const Object& o, bool local) { return local ? o.LocalPosition().x : o.WorldPosition().x; }

void World::SetX(Object& o, float x, bool local) {
    if (local) {
        Vec3 p = o.LocalPosition();
        o.SetLocalPosition({x, p.y, p.z});
    } else {
        Vec3 p = o.WorldPosition();
        o.SetWorldPosition({x, p.y, p.z});
    }
}

void World::Slide(Object& object, SlideArgs args) {
    for (auto& s : slides_) {
        if (s.target.Get() != &object) continue;
        // Asking again each frame therefore does not restart the slide. Another goal or time
        // replaces the entry and starts from the present x: a slide from 0 to 100 that has reached
        // 40 goes on from 40.
        if (s.goal == args.x && s.time == args.time) return;  // the same slide is already running
        s = SlideEntry{Ref<Object>(&object), XOf(object, args.isLocal), args.x, args.time, 0, args.isLocal};
        return;
    }
    slides_.push_back(SlideEntry{Ref<Object>(&object), XOf(object, args.isLocal), args.x, args.time, 0, args.isLocal});
}

void World::AdvanceSlides(float dt) {
    for (auto& s : slides_) {
        Object* o = s.target.Get();
        if (!o) continue;
        s.elapsed += dt;
        // A time of zero or less ends at once and never reaches the division below. With time 0.5
        // and steps of 0.2, the slide eases at 0.2 and 0.4, then lands exactly on the goal at 0.6.
        if (s.time <= 0 || s.elapsed >= s.time) {
            SetX(*o, s.goal, s.isLocal);
            // Clearing the target marks the slide as finished; the erase after the loop removes it
            // along with those whose object is gone.
            s.target = nullptr;
        } else {
            SetX(*o, Tween::Ease(s.start, s.goal, s.elapsed / s.time), s.isLocal);
        }
    }
    std::erase_if(slides_, [](const SlideEntry& s) { return !s.target; });
}

void World::Schedule(Component& owner, std::string_view method, double due) {
    auto it = owner.Type().delayed.find(method);
    KH_ASSERT(it != owner.Type().delayed.end(),
              owner.Type().name + "." + std::string(method) + " is not a delayed-call method");
    // The entry keeps a pointer into the type's table of delayed methods, so that table must
    // outlast the call. The sequence number orders calls that share a due time.
    calls_.push_back(DelayedCall{&owner, owner.LifeOf(), &it->second, std::string(method), due, callSeq_++});
}

void World::RunDueCalls(double now) {
    // Calls scheduled while these run wait for a later frame.
    std::vector<DelayedCall> due;
    std::erase_if(calls_, [&](DelayedCall& d) {
        if (!d.life->alive) return true;
        // Ten frames of 0.1 add up to 0.9999999999999999, so without the slack a call due at 1.0
        // would slip to the eleventh frame.
        if (d.due > now + kDueSlack) return false;
        due.push_back(std::move(d));
        return true;
    });
    std::stable_sort(due.begin(), due.end(),
                     [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    for (auto& d : due) {
        // Checked again because a call earlier in this loop may have destroyed the owner.
        if (!d.life->alive) continue;
        ++ran_;
        Guarded(*d.owner, d.name, [&d] { (*d.method)(*d.owner); });
    }
    // Delayed destroys follow the calls, so a call due in the same frame as its object's
    // destruction still runs.
    std::vector<Ref<Object>> doomed;
    std::erase_if(destroys_, [&](DelayedDestroy& d) {
        if (!d.target) return true;
        if (d.due > now + kDueSlack) return false;
        doomed.push_back(d.target);
        return true;
    });
    for (auto& d : doomed)
        if (Object* o = d.Get()) Destroy(*o);
}

double World::NextDue() const {
    double next = std::numeric_limits<double>::infinity();
    for (const DelayedCall& d : calls_)
        if (d.life->alive) next = std::min(next, d.due);
    for (const DelayedDestroy& d : destroys_)
        if (d.target) next = std::min(next, d.due);
    return next;
}

void World::StartRoutine(Component& owner, Routine routine, std::int64_t frame) {
    // Recording this frame keeps RunRoutines from stepping the routine twice: started in frame 7,
    // it steps here, is passed over by RunRoutines(7) and steps next in frame 8.
    routines_.push_back(RoutineEntry{&owner, owner.LifeOf(), std::move(routine), frame});
    std::size_t index = routines_.size() - 1;
    // Stays false if the step throws, so a failing routine ends.
    bool alive = false;
    Guarded(owner, "routine", [&] { alive = routines_[index].routine.Step(); });
    // Only marked as finished, since RunRoutines may be walking the vector by index and an erase
    // would shift its entries.
    if (!alive) routines_[index].owner = nullptr;
}

void World::RunRoutines(std::int64_t frame) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (!routines_[i].owner || !routines_[i].life->alive || routines_[i].lastFrame >= frame) continue;
        routines_[i].lastFrame = frame;
        ++ran_;
        bool alive = false;
        Component& owner = *routines_[i].owner;
        // The vector may grow while the step runs: reach the entry by index.
        Guarded(owner, "routine", [&] { alive = routines_[i].routine.Step(); });
        if (!alive) routines_[i].owner = nullptr;
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.owner || !r.life->alive; });
}

void World::MarkDestroyed(Object& object) {
    Access::MarkGone(object);
    for (auto& c : Access::Components(object)) Access::MarkGone(*c);
    for (auto& child : Access::Children(object)) MarkDestroyed(*child);
}

void World::Destroy(Object& object) {
    if (object.IsDestroyed()) return;
    // Nothing is freed here, so component pointers held by a running pass stay valid until
    // CollectDestroyed.
    MarkDestroyed(object);
    destroyPending_ = true;
    ++version_;
}

void World::Destroy(Component& component) {
    Access::MarkGone(component);
    destroyPending_ = true;
    ++version_;
}

void World::DestroyLater(Object& object, double due) { destroys_.push_back(DelayedDestroy{Ref<Object>(&object), due}); }

void World::KeepAcrossLoads(Object& object) {
    Object* top = &object;
    while (top->Parent()) top = top->Parent();
    // The mark goes on the topmost ancestor because ClearScene looks at roots alone; the whole
    // tree around the object is kept with it.
    Access::Persistent(*top) = true;
}

void World::CollectDestroyed() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    // Calls and routines of what goes are dropped before their owners' memory is.
    std::erase_if(calls_, [](const DelayedCall& d) { return !d.life->alive; });
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.owner || !r.life->alive; });
    // Erasing a destroyed object frees its subtree through the owning pointers, so only survivors
    // are searched for destroyed components and children.
    std::function<void(std::vector<std::unique_ptr<Object>>&)> sweep = [&](std::vector<std::unique_ptr<Object>>& list) {
        std::erase_if(list, [](const std::unique_ptr<Object>& o) { return o->IsDestroyed(); });
        for (auto& o : list) {
            std::erase_if(Access::Components(*o), [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
            sweep(Access::Children(*o));
        }
    };
    sweep(roots_);
    std::erase_if(reported_, [](const Reported& r) {
        auto life = r.life.lock();
        return !life || !life->alive;
    });
    orderDirty_ = true;
}

void World::ClearScene() {
    for (auto& r : roots_)
        if (!Access::Persistent(*r)) MarkDestroyed(*r);
    // MarkDestroyed does not raise this flag, and CollectDestroyed would return at once without
    // it.
    destroyPending_ = true;
    CollectDestroyed();
}

Object* World::FindActive(std::string_view nameOrPath) const {
    auto all = FindAllActive(nameOrPath);
    return all.empty() ? nullptr : all.front();
}

std::vector<Object*> World::FindAllActive(std::string_view nameOrPath) const {
    auto parts = SplitPath(nameOrPath);
    std::vector<Object*> found;
    for (const auto& r : roots_)
        Walk(*r, [&](Object& o) {
            // The first part may match at any depth, not just among the roots, so "Panel/Ok" is
            // tried from each active object named Panel. An inactive object along the path ends
            // that attempt.
            if (!o.ActiveInHierarchy() || o.Name() != parts[0]) return;
            Object* at = &o;
            for (std::size_t i = 1; at && i < parts.size(); ++i) {
                at = at->FindChild(parts[i]);
                if (at && !at->ActiveInHierarchy()) at = nullptr;
            }
            if (at) found.push_back(at);
        });
    return found;
}

Component* World::FindComponent(void* (*cast)(Component*)) const {
    for (Component* c : Ordered())
        if (!c->IsDestroyed() && c->Owner().ActiveInHierarchy() && cast(c)) return c;
    return nullptr;
}

// One atomic counter serves all worlds, so worlds made on different threads still get different
// numbers.
std::uint64_t World::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Unlike FindComponent, this compares the exact type name and also finds components on inactive
// objects.
Component* World::FindComponentByType(std::string_view typeName) const {
    for (Component* c : Ordered())
        if (!c->IsDestroyed() && c->Type().name == typeName) return c;
    return nullptr;
}

void World::ForEachObject(const std::function<void(Object&)>& fn) const {
    for (const auto& r : roots_) Walk(*r, fn);
}

}  // namespace kh
