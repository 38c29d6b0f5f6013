// The frame semantics components rely on: set-up order, destruction, delayed calls,
// routines, references and contained exceptions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "tests/support/Game.h"

namespace {

using ::testing::ElementsAre;

// Points at the running fixture's events, because components are made by the engine and have no
// way to reach the fixture. It is null outside a Lifecycle test, and Note does not check it, so
// these components may step only while such a fixture is alive.
std::vector<std::string>* journal = nullptr;

// Writes every step it gets into the journal, tagged with its object's name.
class Probe : public kh::Component {
public:
    bool throwInUpdate = false;
    void Note(const std::string& what) { journal->push_back(Owner().Name() + "." + what); }
    void Ping() { Note("Ping"); }
    void Later() { Note("Later"); }
    // Writes a line on both sides of the Destroy call. The second one goes through Owner(), so it
    // also needs the component and its object to stay readable until the running handler returns.
    void DestroySelf() {
        Note("DestroySelf");
        kh::Destroy(*this);
        Note("after Destroy");
    }
    // Names work only as registered here: engine.Call finds handlers by string and Invoke finds
    // delayed methods by string, so the spellings must match those in the tests.
    static void Bind(kh::Registry& r) {
        r.Type<Probe>("Probe")
            .Field("throwInUpdate", &Probe::throwInUpdate)
            .Handler("Ping", &Probe::Ping)
            .Handler("DestroySelf", &Probe::DestroySelf)
            .Delayed("Later", &Probe::Later);
    }

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // Throws only after the note is written, so the journal still shows that the step began.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
};

// Runs up to the first co_await when started, then goes one turn further per resume. With steps =
// 2 it writes step0 at the start, step1 on the first resume and done on the second. It holds p by
// reference, so the probe must outlive it.
kh::Routine CountFrames(Probe& p, int steps) {
    for (int i = 0; i < steps; ++i) {
        p.Note("step" + std::to_string(i));
        co_await kh::NextFrame{};
    }
    p.Note("done");
}

class Lifecycle : public ::testing::Test {
protected:
    // Members are built before this body runs, so events already has its address and engine can
    // take the registration.
    Lifecycle() {
        journal = &events;
        Probe::Bind(engine->Types());
    }
    // This body runs before the members are destroyed, so journal is already null while engine
    // shuts down. A component that wrote to the journal during that teardown would dereference
    // null.
    ~Lifecycle() override { journal = nullptr; }
    Probe& AddProbe(const std::string& name) { return engine.AddComponent<Probe>(engine.Add(name)); }

    std::vector<std::string> events;
    test::Game engine;
};

TEST_F(Lifecycle, EveryAwakeRunsBeforeAnyStartAndStartBeforeTheFirstUpdate) {
    AddProbe("a");
    AddProbe("b");
    engine.Awake();
    engine.Frames(2);
    // Within a phase the order is that of adding, and a phase finishes for both objects before the
    // next begins.
    EXPECT_THAT(events, ElementsAre("a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"));
}

TEST_F(Lifecycle, InactiveObjectsWaitForTheirActivation) {
    Probe& p = AddProbe("a");
    p.Owner().SetActive(false);
    engine.Awake();
    engine.Frames(1);
    // Being inactive holds back Awake as well, not just Start and Update.
    EXPECT_TRUE(events.empty());
    p.Owner().SetActive(true);
    engine.Frames(1);
    EXPECT_THAT(events, ElementsAre("a.Awake", "a.Start", "a.Update"));
}

TEST_F(Lifecycle, ADestroyedComponentAnswersNothingFromThatMoment) {
    Probe& p = AddProbe("a");
    kh::Ref<Probe> ref(&p);
    engine.Awake();
    engine.Frames(1);
    events.clear();
    // Due after 0.1 s, about six frames at 1/60 s. The 30 frames below go well past that, so a
    // missing "a.Later" means the call was dropped, not that it is still waiting.
    p.Invoke("Later", 0.1);
    engine.Call(p, "DestroySelf");
    // the handler itself runs to its end; nothing reaches the component afterwards
    EXPECT_THAT(events, ElementsAre("a.DestroySelf", "a.after Destroy"));
    // No frame has run since the Destroy, so the reference has to empty at once.
    EXPECT_FALSE(ref);
    engine.Frames(30);
    EXPECT_THAT(events, ElementsAre("a.DestroySelf", "a.after Destroy"));
    EXPECT_EQ(engine.World().PendingCalls(), 0u);
}

TEST_F(Lifecycle, DestroyingAnObjectEmptiesReferencesToItAndItsChildren) {
    kh::Object& parent = engine.Add("parent");
    kh::Object& child = engine.AddChild(parent, "child");
    Probe& p = engine.AddComponent<Probe>(child);
    kh::Ref<kh::Object> childRef(&child);
    kh::Ref<Probe> probeRef(&p);
    kh::Destroy(parent);
    // Both references are checked before a frame runs, while the list of roots is checked only
    // after one.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_THROW(probeRef->Ping(), kh::NullReference);
    engine.Frames(1);
    EXPECT_TRUE(engine.World().Roots().empty());
}

TEST_F(Lifecycle, DelayedCallsAndDelayedDestroysFallDueOnTime) {
    Probe& p = AddProbe("a");
    engine.Awake();
    engine.Frames(1);  // t = 1/60
    events.clear();
    p.Invoke("Later", 0.5);
    kh::Destroy(p.Owner(), 1.0);
    kh::Ref<kh::Object> owner(&p.Owner());
    // The call was made at 1/60, so it falls due at 31/60 and these 29 frames stop one short. The
    // destroy falls due at 61/60: after 1 + 29 + 1 + 29 = 60 frames the owner still stands, and
    // the next frame takes it.
    engine.Frames(29);  // t = 30/60 = 0.5: not yet 0.5 after the call
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.Later"), 0);
    engine.Frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.Later"), 1);
    engine.Frames(29);
    EXPECT_TRUE(owner);
    engine.Frames(1);
    EXPECT_FALSE(owner);
}

TEST_F(Lifecycle, InvokingAnUnregisteredMethodIsAProgrammerError) {
    Probe& p = AddProbe("a");
    // The name is checked when Invoke is called, not when the delay runs out.
    EXPECT_THROW(p.Invoke("Nope", 1), kh::ProgrammerError);
}

TEST_F(Lifecycle, ARoutineRunsItsFirstStepAtOnceThenOneStepPerFrame) {
    Probe& p = AddProbe("a");
    engine.Awake();
    p.StartRoutine(CountFrames(p, 2));
    EXPECT_THAT(events, ElementsAre("a.Awake", "a.step0"));
    events.clear();
    engine.Frames(3);
    // Frame 1 gives Start, Update and step1, frame 2 gives Update and done, and frame 3 only
    // Update. Routines resume after Update within a frame.
    EXPECT_THAT(events, ElementsAre("a.Start", "a.Update", "a.step1", "a.Update", "a.done", "a.Update"));
    EXPECT_EQ(engine.World().RoutineCount(), 0u);
}

TEST_F(Lifecycle, ARoutineGoesWithItsOwner) {
    Probe& p = AddProbe("a");
    engine.Awake();
    // 100 steps cannot run out within the seven frames here, so the routine can end only through
    // its owner. Two frames bring it to step2, which makes step3 the first line that must not
    // appear.
    p.StartRoutine(CountFrames(p, 100));
    engine.Frames(2);
    kh::Destroy(p);
    engine.Frames(5);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.step3"), 0);
    EXPECT_EQ(engine.World().RoutineCount(), 0u);
}

// A GUI pass and nothing else.
class Painter : public kh::Component {
public:
    static void Bind(kh::Registry& r) { r.Type<Painter>("Painter"); }

protected:
    void OnGUI() override { journal->push_back(Owner().Name() + ".OnGUI"); }
};

TEST_F(Lifecycle, StepsKeepSceneOrderAsTheTreeChanges) {
    Painter::Bind(engine->Types());
    AddProbe("a");
    kh::Object& w = engine.Add("w");
    engine.AddComponent<kh::Image>(w);  // no steps of its own, like most of a scene
    engine.AddComponent<Painter>(w);
    AddProbe("b");
    engine.Awake();
    engine.Frames(2);
    events.clear();
    // Added under an earlier object after the engine has learned which types step:
    // it steps in its place in the tree, not at the end.
    kh::Object& c = engine.AddChild(w, "c");
    engine.AddComponent<Probe>(c);
    engine.AddComponent<Painter>(c);
    engine.Frames(1);
    // The probe on c updates between a and b because c lies under w. OnGUI is a later phase, so w
    // and c paint after b's Update.
    EXPECT_THAT(events, ElementsAre("c.Awake", "c.Start", "a.Update", "c.Update", "b.Update", "w.OnGUI", "c.OnGUI"));
    events.clear();
    kh::Destroy(*engine->GetWorld().FindActive("a"));
    c.SetActive(false);
    engine.Frames(2);
    // Two frames, each with the same pair: a is destroyed, and c is inactive, which silences both
    // of its components.
    EXPECT_THAT(events, ElementsAre("b.Update", "w.OnGUI", "b.Update", "w.OnGUI"));
}

TEST_F(Lifecycle, AnExceptionEndsOnlyThatStepAndIsToldOnce) {
    AddProbe("a").throwInUpdate = true;
    AddProbe("b");
    engine.Awake();
    engine.Frames(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Update"), 3);
    // Three updates threw, yet one line is logged; b's three updates show that the frame went on
    // past the exception.
    EXPECT_THAT(engine.Log(), ElementsAre("Probe.Update: boom"));
}

// Writes each phase of the frame it takes part in; its delayed call may destroy
// another one.
class Journal : public kh::Component {
public:
    // Empties when its target is destroyed, which is why Later tests it before dereferencing.
    kh::Ref<Journal> victim;
    void Note(const std::string& what) { journal->push_back(Owner().Name() + "." + what); }
    void Ping() { Note("Ping"); }
    void Later() {
        Note("Later");
        if (victim) kh::Destroy(*victim);
    }
    static void Bind(kh::Registry& r) {
        r.Type<Journal>("Journal").Handler("Ping", &Journal::Ping).Delayed("Later", &Journal::Later);
    }

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnGUI() override { Note("OnGUI"); }
};

// Waits before its first note, so starting it writes nothing. It has no end of its own and goes
// when its owner does.
kh::Routine Steps(Journal& j) {
    for (;;) {
        co_await kh::NextFrame{};
        j.Note("step");
    }
}

TEST_F(Lifecycle, OneFrameRunsItsPhasesInOrder) {
    Journal::Bind(engine->Types());
    auto add = [&](const std::string& name) -> Journal& { return engine.AddComponent<Journal>(engine.Add(name)); };
    Journal& a = add("a");
    Journal& b = add("b");
    engine.Awake();
    // Gets the set-up of a and b out of the way, so that c is the only one to wake in the frame
    // under test.
    engine.Frames(1);
    a.StartRoutine(Steps(a));
    // Both fall due in the next frame; a's goes first and destroys b, whose call
    // must then not run.
    a.victim = kh::Ref<Journal>(&b);
    a.Invoke("Later", 0);
    b.Invoke("Later", 0);
    add("c");  // new: its set-ups come in the next frame
    // Queued, not run here: the Ping appears as the first line of the next frame, ahead of c's
    // Awake.
    engine->QueueInput([&a] { a.Ping(); });
    events.clear();
    engine.Frames(1);
    // Input comes first, then set-up, updates, delayed calls, routines and GUI. b still updates
    // because a destroys it only in the delayed phase, after which neither b.Later nor b.OnGUI may
    // appear.
    EXPECT_THAT(events, ElementsAre("a.Ping", "c.Awake", "c.Start", "a.Update", "b.Update", "c.Update", "a.Later",
                                    "a.step", "a.OnGUI", "c.OnGUI"));
}

TEST_F(Lifecycle, AnObjectMovedAmongItsSiblingsKeepsTheOthersInOrderAndStepsFollow) {
    Probe& a = AddProbe("a");
    AddProbe("b");
    Probe& c = AddProbe("c");
    engine.Awake();
    engine.Frames(1);
    // From a, b, c this gives c, a, b; moving a to the end then gives c, b, a.
    c.Owner().SetSiblingIndex(0);
    a.Owner().SetSiblingIndex(99);  // past the end is the end
    EXPECT_EQ(c.Owner().SiblingIndex(), 0u);
    EXPECT_EQ(a.Owner().SiblingIndex(), 2u);
    events.clear();
    engine.Frames(1);
    EXPECT_THAT(events, ElementsAre("c.Update", "b.Update", "a.Update"));
}

TEST_F(Lifecycle, EmptyReferencesInAHandlerStopOnlyThatHandler) {
    struct Holder : kh::Component {
        kh::Ref<kh::Object> target;
        void Use() {
            journal->push_back("before");
            // target is never set, so this throws and the line after it is not reached. The engine
            // catches the exception at the handler call and logs it once.
            target->SetActive(false);
            journal->push_back("after");
        }
    };
    engine->Types().Type<Holder>("Holder").Handler("Use", &Holder::Use);
    auto& h = engine.AddComponent<Holder>(engine.Add("h"));
    engine.Awake();
    engine.Call(h, "Use");
    EXPECT_THAT(events, ElementsAre("before"));
    EXPECT_EQ(engine.Log().size(), 1u);
}

}  // namespace
