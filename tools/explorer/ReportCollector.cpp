/*
 * Writes what the search meets in a room into a Report held by reference. Most entries land there
 * at once, but the flags seen with each view gather in viewFlags_ until Finish condenses them, so
 * Finish has to come after the last Shown.
 */
#include "tools/explorer/ReportCollector.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/room/Panels.h"

using namespace game;

namespace explorer {

void ReportCollector::Scene(RoomPlayer& room) {
    std::set<std::string> sceneTypes;
    for (kh::Object* o : room.Objects()) {
        for (auto& c : o->Components()) sceneTypes.insert(c->Type().name);
        if (auto* b = o->GetComponent<kh::Button>()) {
            r_.buttons.insert(o->Path());
            for (auto& bind : b->onClick)
                if (bind.handler) r_.handlers.insert(bind.handler->typeName + "." + bind.handler->name);
        }
    }
    // A second pass, because a handler counts as unbound only once the bindings of every object
    // have been collected.
    for (const auto& type : sceneTypes)
        if (const kh::TypeInfo* info = room.Engine().Types().Find(type))
            for (auto& [name, h] : info->handlers)
                if (!r_.handlers.contains(type + "." + name)) r_.unboundHandlers.insert(type + "." + name);
}

void ReportCollector::Shown(const RoomPlayer& room) {
    float rx = room.RoomsAt().x, ix = room.ItemsAt().x;
    float v = -rx / Panels::kStep + 1;
    // Only whole steps count, so a panel caught in mid-slide is ignored: -2 steps is view 3, while
    // -2.5 steps gives 3.5 and is dropped.
    if (v == std::round(v) && v >= 1 && v <= static_cast<float>(o_.views))
        viewFlags_[static_cast<int>(v)].insert(room.ReadFlags());
    float p = ix / Panels::kStep;
    if (ix >= 0 && p == std::round(p) && p < static_cast<float>(o_.pages)) r_.pages.insert(static_cast<int>(p));
}

void ReportCollector::ShownWhilePlaying(RoomPlayer& room) {
    Shown(room);
    for (const kh::TapTarget& t : room.Targets()) r_.buttonsWhilePlaying.insert(t.path);
}

void ReportCollector::Reached(const std::vector<OnScreen>& onScreen) {
    for (const OnScreen& l : onScreen) {
        r_.buttonsReached.insert(l.path);
        for (auto& h : l.handlers) r_.handlersReached.insert(h);
    }
}

// Each state adds one entry, so the size of the list is the number of states without a hint.
void ReportCollector::Hintless(const StateGraph& graph, int state) {
    // The first ten are kept with their paths; the rest are only counted.
    r_.hintless.push_back(r_.hintless.size() < 10 ? Softlock{graph.PathTo(state), {}} : Softlock{});
}

void ReportCollector::Finish(const std::unordered_set<std::string>& logged) {
    for (auto& [view, set] : viewFlags_) {
        ViewStates vs;
        vs.states = set.size();
        const Flags& first = *set.begin();
        for (std::size_t i = 0; i < first.size(); ++i) {
            // Over two states, a flag set in both goes to alwaysSet, one set in a single state
            // goes to varying, and one set in neither is left out.
            bool all = true, any = false;
            for (const Flags& f : set) {
                all = all && f[i] == first[i];
                any = any || f[i];
            }
            if (!all)
                vs.varying.push_back(static_cast<int>(i));
            else if (any)
                vs.alwaysSet.push_back(static_cast<int>(i));
        }
        r_.views[view] = std::move(vs);
    }
    r_.errors.assign(logged.begin(), logged.end());
    // The set has no fixed order; sorting gives the same report for the same lines.
    std::sort(r_.errors.begin(), r_.errors.end());
}

}  // namespace explorer
