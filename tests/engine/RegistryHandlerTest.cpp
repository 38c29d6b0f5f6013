#include <gtest/gtest.h>

#include <vector>

#include "platform/Registry.h"

namespace {

struct Wheels : kh::Component {
    std::vector<int> turned;
    void Turn(int wheel) { turned.push_back(wheel); }
};

// Numbered names registered onto one member each call it with their own number,
// and take no value from the widget that fires them.
TEST(RegistryHandler, AFixedArgumentReachesTheOneImplementation) {
    kh::Registry r;
    auto type = r.Type<Wheels>("Wheels");
    for (int w = 1; w <= 3; ++w) type.Handler("Turn" + std::to_string(w), &Wheels::Turn, w);
    const kh::TypeInfo* info = r.Find("Wheels");
    ASSERT_NE(info, nullptr);
    Wheels wheels;
    for (const char* name : {"Turn3", "Turn1", "Turn3"}) {
        const kh::HandlerInfo* h = info->Handler(name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_EQ(h->arg, kh::ArgKind::None) << name;
        h->call(wheels, 7.0);
    }
    EXPECT_EQ(wheels.turned, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(info->Handler("Turn4"), nullptr);
}

}  // namespace
