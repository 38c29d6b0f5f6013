// The explorer on a three-view hall: a cord uncovers the way out, a trapdoor leads
// to a view with no way back, and one view is drawn but never led to.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/explorer/Explorer.h"
#include "tools/explorer/HintFollower.h"

namespace {

explorer::Options Hall() {
    explorer::Options o;
    o.contentDir = KEYHOLE_EXPLORER_FIXTURE;
    o.views = 4;
    o.pages = 0;
    return o;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

TEST(Explorer, FindsTheWayOutTheTrapAndTheLostView) {
    explorer::Options o = Hall();
    explorer::Report r = explorer::Explore(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.complete);
    ASSERT_TRUE(r.endingReached);
    EXPECT_TRUE(r.replayConfirmed);
    EXPECT_EQ(r.endingScene, "ending1");
    // Pull the cord, step to the door, go out.
    EXPECT_EQ(r.endingTaps, 3);
    EXPECT_EQ(r.endingPath.back(), "Room/PanelRooms/V002/out");

    // Both states below the trapdoor (cord pulled or not) are stuck.
    EXPECT_EQ(r.softlockStates, 2u);
    ASSERT_FALSE(r.softlocks.empty());
    EXPECT_EQ(r.softlocks[0].path.back(), "Room/PanelRooms/V001/trapdoor");

    // The hall and the exit are seen before and after the cord.
    EXPECT_EQ(r.views.at(1).states, 2u);
    EXPECT_EQ(r.views.at(1).varying, std::vector<int>{110});
    EXPECT_FALSE(r.views.contains(4));

    auto failures = r.Failures(o);
    EXPECT_TRUE(Has(failures, "view 4 is never shown"));
    EXPECT_TRUE(Has(failures, "button Room/PanelRooms/V004/lost is never reachable"));
    EXPECT_TRUE(Has(failures, "2 reachable states cannot reach the way out"));
    EXPECT_EQ(failures.size(), 3u);
}

TEST(Explorer, StopsAtItsStateLimitAndSaysSo) {
    explorer::Options o = Hall();
    o.stateLimit = 2;
    explorer::Report r = explorer::Explore(o);
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(Has(r.Failures(o), "the search stopped"));
    // Softlocks are only judged on a finished search.
    EXPECT_EQ(r.softlockStates, 0u);
}

TEST(Explorer, ReportsARoomThatCannotLoad) {
    explorer::Options o = Hall();
    o.scene = "no_such_room";
    explorer::Report r = explorer::Explore(o);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(Has(r.Failures(o), "could not be played"));
}

TEST(Explorer, FindsTheStatesThatHaveNoHint) {
    // The same hall with a hint only for pulling the cord: once it is pulled the
    // hall, the way out and the trapdoor's bottom have none.
    explorer::Options o = Hall();
    o.scene = "hinted";
    explorer::Report r = explorer::Explore(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_GT(r.hintedStates, 0u);
    EXPECT_EQ(r.hintless.size(), 3u);
    EXPECT_TRUE(Has(r.Failures(o), "3 reachable states have no hint"));
}
