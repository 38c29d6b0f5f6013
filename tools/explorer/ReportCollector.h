#pragma once
// Gathers what the search sees on its way into its report: the views and pages
// shown and the flags each view was shown with, the buttons and handlers reached,
// the buttons on screen only while something plays out, and the room states with
// and without a hint.
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/explorer/Options.h"
#include "tools/explorer/Report.h"
#include "tools/explorer/RoomPlayer.h"
#include "tools/explorer/StateGraph.h"
#include "tools/explorer/StateKey.h"

namespace explorer {

class ReportCollector {
public:
    ReportCollector(const Options& o, Report& into) : o_(o), r_(into) {}

    // Every button of the scene and every handler bound to one, reachable or not.
    void Scene(RoomPlayer& room);
    // The view and page the room shows now, with its flags.
    void Shown(const RoomPlayer& room);
    // Shown, while something plays out: what is on screen then is not tapped.
    void ShownWhilePlaying(RoomPlayer& room);
    void Reached(const std::vector<OnScreen>& onScreen);
    // A room state that has a hint, or one that has none.
    void Hinted() { ++r_.hintedStates; }
    void Hintless(const StateGraph& graph, int state);

    // Sums up the views' flags, and adds the lines the game logged.
    void Finish(const std::unordered_set<std::string>& logged);

private:
    Options o_;
    Report& r_;
    std::map<int, std::unordered_set<Flags>> viewFlags_;
};

}  // namespace explorer
