// The search's state identity: what makes two states the same, and the progress
// a key stands for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/explorer/StateKey.h"

using namespace game;

namespace {

using explorer::Flags;
using explorer::ObjectState;
using explorer::Phase;
using explorer::StateKey;

// An index past the last flag makes set throw, so a wrong one fails the test instead of going
// unnoticed.
Flags With(std::initializer_list<int> set) {
    Flags f;
    for (int i : set) f.set(static_cast<std::size_t>(i));
    return f;
}

StateKey Key(Phase phase, Flags flags, std::vector<StateKey::Change> changes) {
    return StateKey(phase, flags, std::move(changes));
}

}  // namespace

// Each case differs from one base key in a single part, so a failure names the part that equality
// or the hash overlooks.
TEST(StateKey, TellsStatesApartByEveryPartOfThem) {
    const ObjectState moved{.active = true, .image = true, .pos = {100, 0, 0}, .sprite = 3};
    const StateKey base = Key(Phase::Room, With({5, flag::Selected(2)}), {{7, moved}});
    EXPECT_EQ(base, Key(Phase::Room, With({5, flag::Selected(2)}), {{7, moved}}));
    // Equal keys must hash alike, or an unordered map could hold one state twice.
    EXPECT_EQ(std::hash<StateKey>{}(base), std::hash<StateKey>{}(Key(Phase::Room, base.FlagsSet(), {{7, moved}})));

    // Changes a copy of the object's state and keeps the phase, flags and object number of the
    // base.
    auto with = [&](auto change) {
        ObjectState s = moved;
        change(s);
        return Key(Phase::Room, base.FlagsSet(), {{7, s}});
    };
    struct Case {
        const char* what;
        StateKey other;
    };
    const Case cases[] = {
        {"phase", Key(Phase::Windows, base.FlagsSet(), {{7, moved}})},
        {"a flag", Key(Phase::Room, With({5, 6, flag::Selected(2)}), {{7, moved}})},
        {"the selection", Key(Phase::Room, With({5, flag::Selected(3)}), {{7, moved}})},
        {"which object", Key(Phase::Room, base.FlagsSet(), {{8, moved}})},
        {"an object more", Key(Phase::Room, base.FlagsSet(), {{7, moved}, {9, moved}})},
        {"activity", with([](ObjectState& s) { s.active = false; })},
        {"picture shown", with([](ObjectState& s) { s.image = false; })},
        {"picture", with([](ObjectState& s) { s.sprite = 4; })},
        {"position", with([](ObjectState& s) { s.pos.y = 1; })},
        // A restore writes the bits back: -0 is not 0 to the search.
        {"signed zero", with([](ObjectState& s) { s.pos.z = -0.0f; })},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(base == c.other) << c.what;
        // This asks more than a hash map needs, since unequal keys may share a hash. If only this
        // check fails, the cause can be a chance collision as well as a field left out of the
        // hash.
        EXPECT_NE(std::hash<StateKey>{}(base), std::hash<StateKey>{}(c.other)) << c.what;
    }
}

// Items 1 and 10 are the two ends of the selection range, so a mask one short at either end would
// leave a flag behind in Progress.
TEST(StateKey, ProgressLeavesOutTheSelectionAndKeepsItAcrossAChange) {
    const StateKey k = Key(Phase::Room, With({1, 40, flag::Selected(1), flag::Selected(10)}), {});
    EXPECT_EQ(k.Progress(), With({1, 40}));
    EXPECT_TRUE(k.AnySelected());
    EXPECT_TRUE(k.Selected(10));
    EXPECT_FALSE(k.Selected(2));
    // Progress flags alone must not count as a selection.
    EXPECT_FALSE(Key(Phase::Room, With({1, 40}), {}).AnySelected());

    // The selection in the progress given is ignored; the key's own is kept.
    const StateKey moved = k.WithProgress(With({2, 40, flag::Selected(5)}));
    // Flags 2 and 40 come from the progress given, and items 1 and 10 from k. Flag 1 is gone
    // because progress is replaced, not merged.
    EXPECT_EQ(moved.FlagsSet(), With({2, 40, flag::Selected(1), flag::Selected(10)}));
    EXPECT_EQ(moved.Where(), Phase::Room);
}
