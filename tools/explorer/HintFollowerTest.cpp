// The hint follower on the shipped room, and on copies of it whose hints are
// broken: an answer that does not lead on, a state with no hint.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/explorer/HintFollower.h"

namespace fs = std::filesystem;

namespace {

explorer::FollowOptions FromNewGame(const std::string& content) {
    explorer::FollowOptions o;
    o.contentDir = content;
    o.walkthrough = KEYHOLE_WALKTHROUGH;
    o.every = 100000;  // the new game only
    return o;
}

// The shipped content with one text replaced in the room's scene.
class BrokenRoom {
public:
    BrokenRoom(const std::string& from, const std::string& to) {
        dir_ = fs::temp_directory_path() /
               ("keyhole_hints_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        const fs::path shipped = KEYHOLE_CONTENT_DIR;
        // Copies: content reached through a link out of its folder is refused.
        for (const char* sub : {"pictures", "sounds"})
            fs::copy(shipped / sub, dir_ / sub, fs::copy_options::recursive);
        for (auto& f : fs::directory_iterator(shipped / "scenes")) {
            std::ifstream in(f.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string s = text.str();
            if (f.path().filename() == "room1.json") {
                auto at = s.find(from);
                EXPECT_NE(at, std::string::npos) << from;
                if (at != std::string::npos) s.replace(at, from.size(), to);
            }
            std::ofstream(dir_ / "scenes" / f.path().filename()) << s;
        }
    }
    ~BrokenRoom() { fs::remove_all(dir_); }
    std::string Dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

}  // namespace

TEST(HintFollower, EscapesFromANewGameByTheAnswersAlone) {
    explorer::FollowReport r = explorer::FollowHints(FromNewGame(KEYHOLE_CONTENT_DIR));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_TRUE(r.runs[0].escaped) << r.runs[0].failure;
    EXPECT_GT(r.runs[0].steps, 20);
    EXPECT_TRUE(r.Ok());
}

TEST(HintFollower, CatchesAnAnswerThatDoesNotLeadOn) {
    // Box 1's answer dials a wrong code: its handle never shows.
    BrokenRoom room("dial 1 8719", "dial 1 8718");
    explorer::FollowReport r = explorer::FollowHints(FromNewGame(room.Dir()));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_FALSE(r.runs[0].escaped);
    EXPECT_EQ(r.runs[0].failure, "v033_handle is not on screen to tap");
    EXPECT_FALSE(r.Ok());
}

TEST(HintFollower, StopsAtAPlanItCannotRead) {
    BrokenRoom room("dial 1 8719", "dial 1x 8719");
    explorer::FollowReport r = explorer::FollowHints(FromNewGame(room.Dir()));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_FALSE(r.runs[0].escaped);
    EXPECT_EQ(r.runs[0].failure, "cannot follow \" dial 1x 8719\"");
}

TEST(HintFollower, CatchesAStateWithNoHint) {
    // The first step asks for a flag no play sets: a new game has no hint.
    BrokenRoom room("\"!f84\"", "\"!f84 f200\"");
    explorer::FollowReport r = explorer::FollowHints(FromNewGame(room.Dir()));
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_FALSE(r.runs[0].escaped);
    EXPECT_EQ(r.runs[0].failure, "no hint for the flags here");
}
