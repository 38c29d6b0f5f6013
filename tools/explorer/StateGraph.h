#pragma once
// The states the search has reached, the actions between them, and what the
// finished graph tells: the fewest taps to the ending, the states that cannot
// reach it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/explorer/StateKey.h"
#include "tools/explorer/Tap.h"

namespace explorer {

class StateGraph {
public:
    // Where an action ends when it leaves the room.
    static constexpr int kEnding = -1;
    static constexpr int kLeft = -2;

    struct Edge {
        int to;  // a state, kEnding or kLeft
        int action;
    };

    // The action named `text`, made with `taps` the first time it is named.
    int ActionFor(std::string text, std::vector<Tap> taps);
    const Action& ActionAt(int action) const { return actions_[static_cast<std::size_t>(action)]; }

    // The state's number, and whether it is new (reached from `parent` by `action`;
    // -1 for the start).
    std::pair<int, bool> Add(StateKey key, int parent, int action);
    void Link(int from, int to, int action);
    std::size_t Size() const { return keys_.size(); }
    const StateKey& Key(int state) const { return *keys_[static_cast<std::size_t>(state)]; }

    // How the state was first reached: the actions' texts from the start.
    std::vector<std::string> PathTo(int state) const;
    // The actions of the path to the ending with the fewest taps (an action weighs
    // its taps) and their taps; no actions when the ending is never reached.
    std::pair<std::vector<int>, long> ShortestToEnding() const;
    // For each state, whether some path from it reaches the ending.
    std::vector<char> ReachesEnding() const;

private:
    std::unordered_map<StateKey, int> index_;
    std::vector<const StateKey*> keys_;  // into index_, whose entries stay put
    std::vector<int> parent_, parentAction_;
    std::vector<std::vector<Edge>> edges_;
    std::vector<Action> actions_;
    std::unordered_map<std::string, int> actionIndex_;
};

}  // namespace explorer
