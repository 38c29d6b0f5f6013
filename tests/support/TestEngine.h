#pragma once
// The earlier name of test::Game on no scene, kept for the stress tests until
// they move to tests/support/Game.h; as before, it leaves the log to them.
#include <string>
#include <utility>

#include "tests/support/Game.h"

namespace test {

inline const float kDt = kFrameTime;

inline std::string Fixtures(const std::string& sub) { return Fixture(sub); }

inline GameSetup Unchecked(std::string prefs) {
    GameSetup s = WithPrefs(std::move(prefs));
    s.unreadLogFails = false;
    return s;
}

class TestEngine : public Game {
public:
    explicit TestEngine(const std::string& contentDir = Fixture("engine"), std::string prefs = ":memory:")
        : Game(contentDir, {}, kFrameTime, Unchecked(std::move(prefs))) {}
};

}  // namespace test
