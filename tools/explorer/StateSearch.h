#pragma once
// The search: breadth first from a new game through every state a tap reaches.
// The windows are searched around the start only (the story and how-to windows,
// then the menu and all it opens, from the room as it starts); the room is then
// searched with no window open, one progress (the flags less the selection) at a
// time. A window opened from the room covers it until it is closed again and
// changes no progress, so the room search counts that tap as reached and goes no
// further.
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/explorer/CodeSearch.h"
#include "tools/explorer/Options.h"
#include "tools/explorer/Report.h"
#include "tools/explorer/ReportCollector.h"
#include "tools/explorer/RoomPlayer.h"
#include "tools/explorer/StateGraph.h"
#include "tools/explorer/StateKey.h"

namespace explorer {

class StateSearch {
public:
    explicit StateSearch(const Options& o) : o_(o), room_(o), seen_(o, r_) {}
    StateSearch(const StateSearch&) = delete;
    StateSearch& operator=(const StateSearch&) = delete;

    Report Run();

private:
    // A tap from a room state that changes the progress, kept until the state's
    // progress has been searched to its end.
    struct Pending {
        int from;
        int action;
        StateKey key;
    };
    // All room states with one progress: searched as a whole before any tap that
    // changes the progress is followed.
    struct ProgressNode {
        std::deque<int> inner;
        bool queued = false;
        std::vector<Pending> pending;
    };

    int AddState(StateKey key, int parent, int action);
    int NodeOf(const Flags& progress);
    void Expand(int state);
    void CheckHint(int state);
    void Act(int state, int action, bool viaEnding);
    void Choose(int node);
    // Presses an action's taps; false once the room is left.
    bool PressAll(int action);
    // Plays a fresh game along `actions`: true when it ends in the ending.
    bool Replay(const std::vector<int>& actions);
    void Finish();

    Options o_;
    Report r_;
    RoomPlayer room_;
    ReportCollector seen_;
    StateGraph graph_;
    CodeSearch codes_;
    int roomStart_ = -1;
    std::deque<int> queue_;  // states among the windows
    std::unordered_map<Flags, int> nodeIndex_;
    std::vector<ProgressNode> nodes_;
    std::deque<int> nodeQueue_;
    // Room actions seen opening a window: the room search takes them once.
    std::unordered_set<int> opensWindow_;
};

}  // namespace explorer
