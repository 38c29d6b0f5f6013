// Random play: thousands of handler calls in random order, with the rules of the
// flag map checked after every one.
#include <gtest/gtest.h>

#include <random>

#include "tests/game/room/RoomScene.h"

namespace {

// Reads the handler names from the type's own table, so a handler added later joins the random
// play without a change here, as long as keep accepts its name.
std::vector<std::string> HandlersOf(Room& room, const std::string& type, bool (*keep)(const std::string&)) {
    std::vector<std::string> out;
    for (const auto& [name, info] : room.Engine().Types().Find(type)->handlers)
        if (keep(name)) out.push_back(type + "." + name);
    return out;
}

// Flags that never go back once set: held, used up, taken and the records of uses,
// of box 2 and of the hotspots.
std::vector<int> OneWayFlags() {
    std::vector<int> f;
    for (int i = 1; i <= 10; ++i) f.push_back(i);
    for (int i = 21; i <= 30; ++i) f.push_back(i);
    for (int i = 78; i <= 88; ++i) f.push_back(i);
    // Flags 105 and 108 are left out because play clears them again: Idou03lumo resets the first
    // and the end of the bed animation the second. The selection flags 11 to 20 are missing for
    // the same reason.
    for (int i : {104, 107, 110, 111, 112, 113, 114, 115, 118, 119, 120, 121, 122}) f.push_back(i);
    return f;
}

// Compares the store with its copy from before the step and checks the rules that hold between
// flags. The name of the last handler goes into the trace, since it is the one that broke the
// rule.
void CheckInvariants(Room& room, const std::vector<bool>& before, const std::string& last) {
    SCOPED_TRACE("after " + last);
    const auto& f = room.Flags();
    int selected = 0;
    for (int n = 1; n <= 10; ++n) {
        if (f[10 + n]) {
            ++selected;
            EXPECT_TRUE(f[n] && !f[20 + n]) << "item " << n << " selected while not held or used up";
        }
        EXPECT_EQ(room.Active("Room/Bar/Waku" + std::to_string(n)), f[10 + n]) << "frame " << n;
    }
    EXPECT_LE(selected, 1);
    for (int i : OneWayFlags()) EXPECT_FALSE(before[i] && !f[i]) << "flags[" << i << "] went back";
    // Item 3 counts as held exactly when at least one of its two pieces has been taken.
    EXPECT_EQ(f[3], f[80] || f[81]);
    EXPECT_TRUE(!f[105] || f[104]);
    EXPECT_TRUE(!f[108] || f[107]);
}

TEST(RandomPlay, KeepsTheFlagMapRules) {
    // Fixed seeds make a failing sequence repeatable with the same library.
    for (unsigned seed : {1u, 2u, 3u}) {
        Room room;
        std::mt19937 rng(seed);
        // The order matters: weights below are matched to groups by position. These five and the
        // four boxes make nine, and a new group needs its weight in the same place.
        std::vector<std::vector<std::string>> groups = {
            HandlersOf(room, "Moves",
                       [](const std::string& n) {
                           return n.starts_with("Idou") || n.starts_with("Item") || n == "LRboxtavi";
                       }),
            HandlersOf(room, "ItemWaku", [](const std::string&) { return true; }),
            HandlersOf(room, "MoveAboutItems", [](const std::string& n) { return n.starts_with("OpenItem"); }),
            HandlersOf(room, "Moves",
                       [](const std::string& n) { return n.starts_with("STAGE") || n.starts_with("ITEM"); }),
            HandlersOf(room, "LumoAnime1", [](const std::string&) { return true; }),
        };
        for (int b = 1; b <= 4; ++b)
            groups.push_back(
                HandlersOf(room, "Lumobox" + std::to_string(b) + "Answer", [](const std::string&) { return true; }));
        // The weights add up to 101, so navigation and item handlers get about 40 percent of the
        // steps and the item bar about 30. Few random box entries will match a combination.
        const std::vector<int> weights = {40, 30, 8, 4, 3, 4, 4, 4, 4};
        std::discrete_distribution<std::size_t> pickGroup(weights.begin(), weights.end());
        for (int step = 0; step < 3000; ++step) {
            auto& group = groups[pickGroup(rng)];
            const std::string& handler = group[std::uniform_int_distribution<std::size_t>(0, group.size() - 1)(rng)];
            // A copy is needed, because the handler changes the store itself.
            auto before = room.Flags();
            room.Call(handler);
            if (step % 50 == 0) room.Wait(1.5);  // let delayed steps run too
            CheckInvariants(room, before, handler);
            // Stops at the first broken rule; a wrong flag would otherwise fail again at each
            // later step and bury the handler that caused it.
            if (HasFailure()) return;
        }
        EXPECT_TRUE(room.Log().empty());
    }
}

}  // namespace
