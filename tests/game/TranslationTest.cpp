#include "game/text/Translation.h"

#include <gtest/gtest.h>

namespace {

// Each of the game's languages finds its own text; any other falls back to the first.
TEST(Translation, LooksUpTheLanguageAndFallsBackToTheFirst) {
    const game::Translation t{{"Open", "開く", "열기"}};
    const struct {
        kh::Language language;
        const char* expected;
    } cases[] = {{kh::Language::English, "Open"},
                 {kh::Language::Japanese, "開く"},
                 {kh::Language::Korean, "열기"},
                 {kh::Language::French, "Open"},
                 {kh::Language::Other, "Open"}};
    for (const auto& c : cases) EXPECT_EQ(t.In(c.language), c.expected) << static_cast<int>(c.language);
}

}  // namespace
