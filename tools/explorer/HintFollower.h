#pragma once
// Plays the room by its hints alone: from a state, it opens the Hint window,
// reveals the third level, checks that the window shows it, and taps what that
// step's plan names and nothing else, until the room is left. It starts from every
// state of the walkthrough script (the taps of a new game, one more each time).
#include <iosfwd>
#include <string>
#include <vector>

namespace explorer {

struct FollowOptions {
    std::string contentDir;
    std::string walkthrough;  // a driver script: its "tap" and "wait" lines are replayed
    float dt = 0.05f;
    double settleSeconds = 12;
    int maxSteps = 60;  // hint steps followed before a run counts as stuck
    int every = 1;      // start from every n-th state of the walkthrough
};

struct FollowRun {
    int start = 0;         // walkthrough taps replayed before following
    bool outside = false;  // the walkthrough had left the room by then
    bool escaped = false;
    int steps = 0;  // hint steps followed
    int taps = 0;
    std::string failure;
    std::vector<std::string> followed;  // the steps' plans, in order
};

struct FollowReport {
    std::string error;
    std::vector<FollowRun> runs;
    bool Ok() const;
    void Print(std::ostream& out, bool details) const;
};

FollowReport FollowHints(const FollowOptions& options);

}  // namespace explorer
