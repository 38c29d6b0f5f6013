// A room frame with every watcher running allocates nothing, whatever the flags say.
#include <gtest/gtest.h>

#include "bench/CountingAllocator.h"
#include "tests/game/room/RoomScene.h"

namespace {

TEST(RoomFrame, AllocatesNothing) {
    for (auto flags : {std::vector<int>{}, std::vector<int>{1, 2, 3, 80, 81, 10, 105, 107, 110, 118, 120, 21}}) {
        const long long atLoad = counting::allocations.load();
        Room room;
        ASSERT_GT(counting::allocations.load(), atLoad) << "the counter sees the scene being built";
        for (int f : flags) room.Flags()[static_cast<std::size_t>(f)] = true;
        for (int i = 0; i < 10; ++i) room.Frame();  // first frames apply the flags
        const long long before = counting::allocations.load();
        for (int i = 0; i < 600; ++i) room.Frame();
        EXPECT_EQ(counting::allocations.load() - before, 0) << "allocations in 600 frames";
    }
}

}  // namespace
