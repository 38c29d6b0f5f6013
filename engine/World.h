#pragma once
// The object model of the running game: the loaded scene beside the objects kept
// across loads, the lifecycle of components, delayed calls, routines, delayed
// destruction and slides. The tree is never changed while it is walked: destroys
// mark at once and are applied at the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace kh {

class World final : public ObjectListener {
public:
    explicit World(ErrorLog& log) : id_(NextId()), log_(log) {}
    // A number of this world's own, never given to another.
    std::uint64_t Id() const { return id_; }
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Building (scene loader and tests). AddChild and AddComponent also work on a
    // tree not yet added, which AddRoot then adopts whole.
    Object& AddRoot(std::unique_ptr<Object> object);
    static Object& AddChild(Object& parent, std::unique_ptr<Object> child);
    static Component& AddComponent(Object& object, const TypeInfo& type);
    // An object's place among its parent's children, or among the top objects; moving
    // it keeps the others in their order, and the scene order follows.
    std::size_t SiblingIndexOf(const Object& object) override;
    void MoveAmongSiblings(Object& object, std::size_t index) override;

    // Lifecycle phases, in frame order.
    void RunAwake();  // early set-up of every component that has not had it
    // The same, only when something was switched on or added since the last set-ups:
    // run before drawing, so that what a frame switched on is drawn set up.
    void RunPendingAwake() {
        if (setupPending_) RunAwake();
    }
    void RunSetups();
    void RunUpdates();
    void AdvanceSlides(float dt);
    void RunDueCalls(double now);
    void RunRoutines(std::int64_t frame);
    void CollectDestroyed();
    void RunGui();
    void NotifyPause(bool paused);

    // Destroys every object not kept across loads, with its calls and routines.
    void ClearScene();
    // Destroys everything, kept objects too.
    void ClearAll();

    void Destroy(Object& object);
    void Destroy(Component& component);
    void DestroyLater(Object& object, double due);
    void KeepAcrossLoads(Object& object);

    void Schedule(Component& owner, std::string_view method, double due);
    void StartRoutine(Component& owner, Routine routine, std::int64_t frame);
    void Slide(Object& object, SlideArgs args);

    // Lookups, in scene order (kept objects first, then the loaded scene).
    Object* FindActive(std::string_view nameOrPath) const;
    std::vector<Object*> FindAllActive(std::string_view nameOrPath) const;
    Component* FindComponent(void* (*cast)(Component*)) const;
    Component* FindComponentByType(std::string_view typeName) const;
    // FindComponent, remembered under `key` until the component found is destroyed:
    // the app-wide components' lookup, one memory per world.
    Component* FindRemembered(std::size_t slot, void* (*cast)(Component*)) {
        if (slot >= remembered_.size()) remembered_.resize(slot + 1);
        Ref<Component>& known = remembered_[slot];
        if (!known) known = Ref<Component>(FindComponent(cast));
        return known.Get();
    }
    // Every live object in tree order.
    void ForEachObject(const std::function<void(Object&)>& fn) const;
    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }

    // Runs `fn` for a component's step or handler; an exception ends only that call,
    // except a programmer error (engine/Assert.h), which stops the frame.
    template <class F>
    void Guarded(const Component& c, std::string_view what, F&& fn) {
        Contained(fn, [&](std::string_view message) { Report(c, what, message); });
    }

    // Runs one action of the input phase; an exception ends only that action and
    // is logged, as a failing handler would be.
    template <class F>
    void GuardedInput(F&& fn) {
        Contained(fn, [&](std::string_view message) { log_.Error("input: " + std::string(message)); });
    }

    // Something runs next frame whatever the time: a routine, a slide, a set-up or
    // a destroy waiting.
    bool Busy() const { return !routines_.empty() || !slides_.empty() || setupPending_ || destroyPending_; }
    // The earliest time a delayed call or destroy falls due; infinity with none.
    double NextDue() const;
    // Grows with every early set-up, set-up, delayed call and routine step run.
    std::uint64_t Ran() const { return ran_; }

    std::size_t PendingCalls() const { return calls_.size(); }
    std::size_t RoutineCount() const { return routines_.size(); }
    std::size_t PendingSlides() const { return slides_.size(); }

    // Called by Object when its activity changes or it moves.
    void ActivityChanged() override {
        setupPending_ = true;
        ++version_;
    }
    void Touched() override { ++version_; }
    // Grows whenever something drawn may have changed.
    std::uint64_t Version() const { return version_; }

private:
    static std::uint64_t NextId();
    std::uint64_t id_;
    // By the slot of each app-wide type (Scenes::FindRemembered), looked up every frame.
    std::vector<Ref<Component>> remembered_;
    // What Guarded and GuardedInput share: `told` gets the message of what `fn` threw.
    template <class F, class Told>
    static void Contained(F& fn, Told&& told) {
        try {
            fn();
        } catch (const ProgrammerError&) {
            throw;  // a fault of the code, not of the game: it stops the run
        } catch (const ReportedNullReference&) {
            // the lookup that failed has written its own line
        } catch (const std::exception& e) {
            told(e.what());
        } catch (...) {
            told("unknown exception");
        }
    }
    struct DelayedCall {
        Component* owner;
        std::shared_ptr<LifeToken> life;
        const std::function<void(Component&)>* method;
        std::string name;
        double due;
        std::uint64_t seq;
    };
    struct RoutineEntry {
        Component* owner;
        std::shared_ptr<LifeToken> life;
        Routine routine;
        std::int64_t lastFrame;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };
    struct SlideEntry {
        Ref<Object> target;
        float start, goal, time, elapsed;
        bool isLocal;
    };

    // The components that may have a step of one kind (per-frame or GUI), in scene
    // order: every component except those of types known to lack it. Most of a scene
    // is widgets without steps, and walking them every frame was most of a frame.
    struct StepList {
        std::vector<Component*> list;
        std::unordered_set<const TypeInfo*> without;
        std::uint64_t builtFrom = 0;  // the Ordered() rebuild it was made from
        bool learned = false;         // a type was found without the step since
    };

    std::vector<std::unique_ptr<Object>>& SiblingsOf(Object& object);
    const std::vector<Component*>& Ordered() const;
    const std::vector<Component*>& Steppers(StepList& steps);
    // Runs `step` for every started, live component on an active object of the
    // list, in order, and learns which types turned out to have no such step.
    template <class Step>
    void RunStep(StepList& steps, std::string_view what, Step step);
    void Report(const Component& c, std::string_view what, std::string_view message);
    void MarkDestroyed(Object& object);
    static float XOf(const Object& o, bool local);
    static void SetX(Object& o, float x, bool local);

    ErrorLog& log_;
    std::vector<std::unique_ptr<Object>> roots_;
    mutable std::vector<Component*> ordered_;
    mutable bool orderDirty_ = true;
    mutable std::uint64_t orderBuilds_ = 0;
    StepList updaters_, drawers_;
    std::uint64_t version_ = 0;
    std::uint64_t ran_ = 0;
    bool setupPending_ = true;
    bool destroyPending_ = false;
    std::vector<DelayedCall> calls_;
    std::uint64_t callSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedDestroy> destroys_;
    std::vector<SlideEntry> slides_;
    struct Reported {
        std::weak_ptr<LifeToken> life;
        std::string what;
    };
    std::vector<Reported> reported_;
};

}  // namespace kh
