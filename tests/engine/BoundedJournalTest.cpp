// Hours of play must not grow what is kept for the driver's queries: the latest
// lines and ad events are kept, and what fell off is counted once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adsim/AdNetwork.h"
#include "engine/ErrorLogBuffer.h"

namespace {

TEST(BoundedLog, KeepsTheLatestAndCountsOnlyUnreadLinesDropped) {
    struct Case {
        std::size_t keep;
        int written;
        int readAfter;  // TakeNew after this many lines (-1: never)
        std::vector<std::string> rest;
        std::size_t dropped;
    };
    const Case cases[] = {
        {3, 2, -1, {"0", "1"}, 0},            // under the bound: as it always was
        {3, 5, -1, {"2", "3", "4"}, 2},       // the oldest unread go, counted
        {3, 5, 3, {"3", "4"}, 0},             // lines already read fall off uncounted
        {0, 4, -1, {}, 4},                    // the window keeps none
    };
    for (const Case& c : cases) {
        kh::ErrorLogBuffer log;
        log.SetKeep(c.keep);
        for (int i = 0; i < c.written; ++i) {
            log.Error(std::to_string(i));
            if (i + 1 == c.readAfter) log.TakeNew();
        }
        EXPECT_EQ(log.TakeNew(), c.rest) << "keep " << c.keep << ", written " << c.written;
        EXPECT_EQ(log.TakeDropped(), c.dropped) << "keep " << c.keep << ", written " << c.written;
        EXPECT_EQ(log.TakeDropped(), 0u);
        EXPECT_LE(log.All().size(), c.keep);
    }
}

TEST(BoundedAdJournal, KeepsTheLatestEventsAndNoneWhenToldSo) {
    kh::AdNetwork ads;
    ads.KeepJournal(2);
    for (int i = 0; i < 5; ++i) ads.CreateBanner("unit" + std::to_string(i), kh::AdPosition::Top);
    const auto events = ads.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].unit, "unit3");
    EXPECT_EQ(events[1].unit, "unit4");
    EXPECT_EQ(ads.TakeDropped(), 3u);

    ads.KeepJournal(0);
    for (int i = 0; i < 100; ++i) ads.CreateBanner("unit", kh::AdPosition::Bottom);
    EXPECT_TRUE(ads.TakeEvents().empty());
}

}  // namespace
