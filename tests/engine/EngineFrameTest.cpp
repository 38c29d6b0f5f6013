// What the frame loop promises around faults: an input that throws ends only itself,
// a programmer error stops the frame wherever it is met, and the current engine is
// put back however a frame or load is left; and a test that does not read what the
// engine logged fails.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/DesktopServices.h"
#include "tests/support/Game.h"

namespace {

using ::testing::ElementsAre;

TEST(EngineFrame, AThrowingInputEndsOnlyItselfAndIsLoggedOnce) {
    struct Counter : kh::Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    test::Game engine;
    engine->Types().Type<Counter>("Counter");
    auto& counter = engine.AddComponent<Counter>(engine.Add("c"));
    engine.Awake();

    std::vector<std::string> ran;
    engine->QueueInput([&] { ran.push_back("first"); });
    engine->QueueInput([] { throw std::runtime_error("bad tap"); });
    engine->QueueInput([] { throw 42; });
    engine->QueueInput([&] { ran.push_back("last"); });
    EXPECT_NO_THROW(engine.Frames(1));
    EXPECT_THAT(ran, ElementsAre("first", "last"));
    EXPECT_EQ(counter.updates, 1);
    EXPECT_THAT(engine.Log(), ElementsAre("input: bad tap", "input: unknown exception"));

    // Nothing of the failed inputs is left to fail again.
    engine.Frames(2);
    EXPECT_THAT(engine.Log(), ::testing::IsEmpty());
    EXPECT_EQ(counter.updates, 3);
}

TEST(EngineFrame, TheEngineBeforeIsCurrentAgainWhenAFrameThrows) {
    test::Game first;
    test::Game second;  // the newest game's scope is the innermost
    ASSERT_EQ(&kh::Engine::Current(), &*second);

    first->SetDrawHook([] { throw std::runtime_error("front end failed"); });
    EXPECT_THROW(first.Frames(1), std::runtime_error);
    EXPECT_EQ(&kh::Engine::Current(), &*second);

    first->SetDrawHook({});
    first.Frames(1);
    EXPECT_EQ(&kh::Engine::Current(), &*second);
}

TEST(EngineFrame, BuildingAnEngineMakesNoneCurrentAndScopesMustEndInOrder) {
    kh::Engine a{kh::EngineOptions{}, kh::DesktopServices()};
    kh::Engine b{kh::EngineOptions{}, kh::DesktopServices()};
    EXPECT_FALSE(kh::Engine::HasCurrent());
    auto* outer = new kh::CurrentEngine(a);
    auto* inner = new kh::CurrentEngine(b);
    EXPECT_EQ(&kh::Engine::Current(), &b);
    EXPECT_THROW(delete outer, kh::ProgrammerError);
    EXPECT_EQ(&kh::Engine::Current(), &b) << "the scope still open keeps its engine";
    delete inner;
    EXPECT_FALSE(kh::Engine::HasCurrent()) << "and puts back what was current before both";
}

TEST(EngineFrame, AProgrammerErrorStopsTheFrameFromEveryPhase) {
    struct Caller : kh::Component {
        bool inUpdate = false;
        void Misnamed() { Invoke("NoSuchMethod", 1); }
        void Update() override {
            if (inUpdate) Misnamed();
        }
    };
    test::Game engine;
    engine->Types().Type<Caller>("Caller").Handler("Misnamed", &Caller::Misnamed);
    auto& caller = engine.AddComponent<Caller>(engine.Add("c"));
    engine.Awake();
    engine.Frames(1);

    // A handler run by a tap, in the input phase.
    EXPECT_THROW(engine.Call(caller, "Misnamed"), kh::ProgrammerError);
    caller.inUpdate = true;  // a per-frame step
    EXPECT_THROW(engine.Frames(1), kh::ProgrammerError);
    EXPECT_THAT(engine.Log(), ::testing::IsEmpty());  // not taken for a fault of the game
}

// The harness lets no logged fault pass: a handler that throws fails the test unless
// the test reads the line, and a component fault the same.
TEST(TestGame, ALoggedLineTheTestDoesNotReadFailsIt) {
    EXPECT_NONFATAL_FAILURE(
        {
            test::Game game;
            game.Call([] { throw std::runtime_error("bad tap"); });
        },
        "input: bad tap");
    EXPECT_NONFATAL_FAILURE(
        {
            test::Game game;
            (void)game->LoadScene("missing");  // refused, and logged for the test to read
        },
        "scene not loaded: scenes/missing.json");
    test::Game game;
    game.Call([] { throw std::runtime_error("bad tap"); });
    EXPECT_THAT(game.Log(), ElementsAre("input: bad tap"));
}

}  // namespace
