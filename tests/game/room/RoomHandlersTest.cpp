// The room's navigation, pickup and use handlers, one case per row of their tables:
// flags before, sounds in order, where the panels end up and the whole flag store
// after (so a stray write shows too).
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/room/Panels.h"
#include "tests/game/room/RoomScene.h"

using namespace game;

namespace {

struct Page {
    int item = 0, page = 0;
};

// One table row. Fields left out at the end keep their defaults, which mean that the handler must
// make no such change, so a row with just a handler, flags and empty sounds asserts that nothing
// happens at all.
struct Case {
    const char* handler;
    std::vector<int> before;
    std::vector<int> sounds;
    int view = 0;  // 0: the room panel does not move
    Page page{};   // {0, 0}: the close-up panel does not move
    std::vector<int> set{};
    std::vector<int> cleared{};
};

// Check prints the row through this operator for its trace, so a failure names the handler and its
// starting flags.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    os << c.handler << " with {";
    for (int f : c.before) os << ' ' << f;
    return os << " }";
}

constexpr float kUnmoved = 1;  // neither a view nor a page position

// Runs one row in a fresh room: puts both panels at a marker position, sets the starting flags,
// calls the handler once and compares everything it could have touched. The three suites below
// share it, so a rule added here applies to each of their rows.
void Check(const Case& c) {
    SCOPED_TRACE(testing::PrintToString(c));
    Room room;
    // The panels leave their loaded positions first; otherwise a handler that wrongly moved a
    // panel to where it already stood would pass as not moving it.
    room.Obj("Room/PanelRooms").SetLocalPosition({kUnmoved, 0, 0});
    room.Obj("Room/PanelItems").SetLocalPosition({kUnmoved, 0, 0});
    for (int f : c.before) room.Flags()[static_cast<std::size_t>(f)] = true;
    // Frames as the item bar would show them for this selection.
    for (int n = 1; n <= 10; ++n) room.Obj("Room/Bar/Waku" + std::to_string(n)).SetActive(room.Flags()[10 + n]);

    room.Call("Moves." + std::string(c.handler));

    EXPECT_EQ(room.Sounds(), c.sounds);
    EXPECT_EQ(room.RoomX(), c.view ? ViewX(c.view) : kUnmoved);
    EXPECT_EQ(room.ItemsX(), c.page.item ? Panels::PagePosition(c.page.item, c.page.page).x : kUnmoved);
    // The expected store is the starting flags plus set, minus cleared. For the first
    // Item1use1lumo row, {1, 11, 78} gains 21 and 118 and loses 11, which leaves {1, 21, 78, 118}.
    // A flag that is already set can stay out of the row's set list.
    std::set<int> expected(c.before.begin(), c.before.end());
    for (int f : c.set) expected.insert(f);
    for (int f : c.cleared) expected.erase(f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(room.Flags()[static_cast<std::size_t>(i)], expected.contains(i)) << "flags[" << i << "]";
    // The frames were made to match the selection before the call, so this catches a handler that
    // clears a selection flag and leaves its frame showing. After Item1use1lumo clears flags[11],
    // Waku1 must be hidden too.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(room.Active("Room/Bar/Waku" + std::to_string(n)), room.Flags()[10 + n]) << "Waku" << n;
    EXPECT_TRUE(room.Log().empty());
}

class Navigation : public testing::TestWithParam<Case> {};
TEST_P(Navigation, FollowsItsTable) {
    Check(GetParam());
}

// Most handlers have one row per branch, told apart by the flag they test. Idou02lumo and
// Idou03lumo form a pair: with flags[104] set the first shows page 2 of item 10 and sets
// flags[105], and the second shows page 1 and clears it again.
INSTANTIATE_TEST_SUITE_P(
    Rows, Navigation,
    testing::Values(
        Case{"LRboxtavi", {113}, {5, 4}, 36}, Case{"LRboxtavi", {}, {5}, 30}, Case{"Idou01lumo", {104}, {}, 0, {10, 4}},
        Case{"Idou01lumo", {}, {}, 0, {10, 3}}, Case{"Idou02lumo", {104}, {10}, 0, {10, 2}, {105}},
        Case{"Idou02lumo", {}, {}}, Case{"Idou03lumo", {105}, {10}, 0, {10, 1}, {}, {105}},
        Case{"Idou03lumo", {}, {10}, 0, {10, 1}}, Case{"Idou04lumo", {80}, {11}, 5}, Case{"Idou04lumo", {}, {11}, 4},
        Case{"Idou05lumo", {84}, {}, 11}, Case{"Idou05lumo", {}, {}, 10}, Case{"Idou06lumo", {110}, {}, 20},
        Case{"Idou06lumo", {}, {}, 19}, Case{"Idou07lumo", {112}, {13}, 18}, Case{"Idou07lumo", {}, {13}, 17},
        Case{"Idou08lumo", {110}, {7}}, Case{"Idou08lumo", {}, {7, 15}, 0, {}, {110}},
        Case{"Idou09lumo", {107}, {}, 15}, Case{"Idou09lumo", {}, {}, 7}, Case{"Idou10lumo", {81}, {12}, 27},
        Case{"Idou10lumo", {}, {12}, 26}, Case{"Idou11lumo", {111, 113, 78}, {}, 31},
        Case{"Idou11lumo", {111, 113}, {}, 30}, Case{"Idou11lumo", {111}, {}, 29}, Case{"Idou11lumo", {}, {}, 28},
        // The combinations no rule covers do nothing.
        Case{"Idou11lumo", {111, 78}, {}}, Case{"Idou11lumo", {113}, {}}, Case{"Idou11lumo", {113, 78}, {}},
        Case{"Idou11lumo", {78}, {}}, Case{"Idou12lumo", {86}, {19}, 38}, Case{"Idou12lumo", {}, {19}, 37},
        Case{"Idou13lumo", {87}, {19}, 46}, Case{"Idou13lumo", {}, {19}, 45}, Case{"Idou14lumo", {82}, {}, 48},
        Case{"Idou14lumo", {}, {}, 47}, Case{"Idou15lumo", {118}, {9}, 51}, Case{"Idou15lumo", {}, {}},
        Case{"Idou16lumo", {119, 118}, {}, 54}, Case{"Idou16lumo", {119}, {}, 53}, Case{"Idou16lumo", {}, {}, 52},
        Case{"Idou16lumo", {118}, {}}, Case{"Idou17lumo", {107}, {}}, Case{"Idou17lumo", {}, {}, 57},
        Case{"Idou18lumo", {120}, {}, 63, {}, {122}}, Case{"Idou18lumo", {120, 122}, {}, 63},
        Case{"Idou18lumo", {}, {}}, Case{"Idou19lumo", {121}, {23}, 67}, Case{"Idou19lumo", {}, {23}, 66},
        Case{"Idou20lumo", {120}, {}, 69}, Case{"Idou20lumo", {}, {}, 65}, Case{"Idou21lumo", {85}, {24}, 73},
        Case{"Idou21lumo", {}, {}, 71}, Case{"Idou22lumo", {79}, {24}, 76}, Case{"Idou22lumo", {}, {}, 74},
        Case{"Idou23lumo", {88}, {24}, 78}, Case{"Idou23lumo", {}, {24}, 77}, Case{"Idou24lumo", {114}, {}, 36},
        Case{"Idou24lumo", {}, {}, 35}));

class Pickups : public testing::TestWithParam<Case> {};
TEST_P(Pickups, FollowTheirTable) {
    Check(GetParam());
}

// A pickup sets the held flag n and a taken flag. Item 3 comes in two pieces with a flag each, 80
// and 81, which shifts the later ones: items 1 and 2 use 77 + n, items 4 to 10 use 78 + n, so item
// 10 sets 88. Item 3's second piece leads to page 2 instead of page 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, Pickups,
    testing::Values(
        Case{"Item1get1lumo", {}, {1}, 31, {1, 1}, {78, 1}}, Case{"Item2get1lumo", {}, {1}, 76, {2, 1}, {79, 2}},
        // Item 3's pieces in either order: the first makes the item held.
        Case{"Item3get1lumo", {}, {1}, 5, {3, 1}, {3, 80}}, Case{"Item3get1lumo", {3, 81}, {1}, 5, {3, 2}, {80}},
        Case{"Item3get2lumo", {}, {1}, 27, {3, 1}, {3, 81}}, Case{"Item3get2lumo", {3, 80}, {1}, 27, {3, 2}, {81}},
        Case{"Item4get1lumo", {}, {1}, 48, {4, 1}, {4, 82}}, Case{"Item5get1lumo", {}, {1}, 32, {5, 1}, {83, 5}},
        Case{"Item6get1lumo", {}, {1}, 11, {6, 1}, {6, 84}}, Case{"Item7get1lumo", {}, {1}, 73, {7, 1}, {7, 85}},
        Case{"Item8get1lumo", {}, {1}, 38, {8, 1}, {8, 86}}, Case{"Item9get1lumo", {}, {1}, 46, {9, 1}, {87, 9}},
        Case{"Item10get1lumo", {}, {1}, 78, {10, 1}, {10, 88}},
        // A repeated pickup repeats its sound and moves.
        Case{"Item1get1lumo", {1, 78}, {1}, 31, {1, 1}}));

class Uses : public testing::TestWithParam<Case> {};
TEST_P(Uses, FollowTheirTable) {
    Check(GetParam());
}

// A use needs the item's selection flag, 10 + n. Where the item is spent, the row sets 20 + n and
// clears 10 + n, as item 4 does with 24 and 14. Items 2, 6 and 10 have no such pair in their rows,
// so they must stay selected after use.
INSTANTIATE_TEST_SUITE_P(
    Rows, Uses,
    testing::Values(
        Case{"Item1use1lumo", {1, 11, 78}, {4}, 54, {}, {21, 118}, {11}}, Case{"Item1use1lumo", {1, 78}, {}},
        Case{"Item2use1lumo", {2, 12, 79}, {18}, 36, {}, {114}}, Case{"Item2use1lumo", {2, 79}, {}},
        Case{"Item2use2lumo", {2, 12, 79}, {18}, 53, {}, {119}}, Case{"Item2use2lumo", {2, 12}, {}},
        Case{"Item3use1lumo", {3, 13, 80, 81}, {1}, 0, {10, 4}, {104, 23}, {13}},
        Case{"Item3use1lumo", {3, 13, 80}, {}}, Case{"Item4use1lumo", {4, 14, 82}, {4, 17}, 29, {}, {111, 24}, {14}},
        // Another item selected: nothing.
        Case{"Item4use1lumo", {4, 82, 5, 83, 15}, {}}, Case{"Item5use1lumo", {5, 15, 83}, {4}, 30, {}, {113, 25}, {15}},
        Case{"Item6use1lumo", {6, 16, 84}, {22}, 68, {}, {120}}, Case{"Item6use1lumo", {6, 84}, {}},
        // Item 7: first the use without a move, then the spot only shows it.
        Case{"Item7use1lumo", {7, 17, 85}, {4}, 0, {}, {115, 27}, {17}},
        Case{"Item7use1lumo", {7, 85, 27, 115}, {20}, 40}, Case{"Item7use1lumo", {7, 85}, {}},
        Case{"Item8use1lumo", {8, 18, 86}, {14}, 67, {}, {121, 28}, {18}},
        Case{"Item9use1lumo", {9, 19, 87}, {14}, 18, {}, {112, 29}, {19}},
        Case{"Item10use1lumo", {10, 20, 88, 105}, {10}, 42}, Case{"Item10use1lumo", {10, 20, 88}, {}}));

}  // namespace
