#include "tools/explorer/StateSearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "game/room/HintWindow.h"
#include "platform/Runtime.h"

using namespace game;

namespace explorer {

namespace {

bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// A view or page operation: moves a panel and reads nothing.
bool PanelOperation(const std::string& handler) {
    auto dot = handler.find('.');
    std::string name = dot == std::string::npos ? handler : handler.substr(dot + 1);
    if (name.size() == 8 && StartsWith(name, "STAGE") && std::all_of(name.begin() + 5, name.end(), ::isdigit))
        return true;
    if (!StartsWith(name, "ITEM") || name.find('_') == std::string::npos) return false;
    std::string rest = name.substr(4);
    auto us = rest.find('_');
    auto digits = [](const std::string& x) { return !x.empty() && std::all_of(x.begin(), x.end(), ::isdigit); };
    return digits(rest.substr(0, us)) && digits(rest.substr(us + 1));
}

bool Binds(const OnScreen& b, const std::string& handler) {
    return std::find(b.handlers.begin(), b.handlers.end(), handler) != b.handlers.end();
}

const char* const kNoWindow = "(no window open)";

}  // namespace

int StateSearch::AddState(StateKey key, int parent, int action) {
    auto [state, added] = graph_.Add(std::move(key), parent, action);
    if (!added) return state;
    const StateKey& k = graph_.Key(state);
    if (k.Where() == Phase::Room) {
        const int n = NodeOf(k.Progress());
        ProgressNode& node = nodes_[static_cast<std::size_t>(n)];
        node.inner.push_back(state);
        if (!node.queued) {
            node.queued = true;
            nodeQueue_.push_back(n);
        }
    } else {
        queue_.push_back(state);
    }
    return state;
}

int StateSearch::NodeOf(const Flags& progress) {
    auto [it, added] = nodeIndex_.emplace(progress, static_cast<int>(nodes_.size()));
    if (added) nodes_.emplace_back();
    return it->second;
}

// Every room state must have a hint for its flags.
void StateSearch::CheckHint(int state) {
    const auto* hint = kh::Scenes::FindComponent<HintWindow>();
    if (!hint) return;
    if (hint->Current() >= 0)
        seen_.Hinted();
    else
        seen_.Hintless(graph_, state);
}

void StateSearch::Expand(int state) {
    const StateKey& key = graph_.Key(state);
    const bool inRoom = key.Where() == Phase::Room;
    room_.Restore(key);
    seen_.Shown(room_);
    if (inRoom) CheckHint(state);
    const std::vector<OnScreen> onScreen = room_.Buttons();
    seen_.Reached(onScreen);
    // Codes first, while the pointers still belong to this engine.
    for (const OnScreen& b : onScreen)
        if (b.answer) codes_.Search(room_, key, b);
    std::vector<std::pair<int, bool>> actions;  // each with whether it may lead to the ending
    // With an item selected, moving between views and pages and choosing another item
    // are left out: they reach the same states as doing them first and selecting after,
    // since the selection survives them and they read no flag.
    const bool selected = inRoom && key.AnySelected();
    for (const OnScreen& b : onScreen) {
        if (selected) {
            bool slot = std::any_of(b.handlers.begin(), b.handlers.end(), [](const std::string& h) {
                return StartsWith(h, "ItemWaku.ITEM") && h.ends_with("waku");
            });
            bool panelOnly = !b.handlers.empty() && std::all_of(b.handlers.begin(), b.handlers.end(), PanelOperation);
            bool own = false;
            for (int n = 1; n <= 10 && slot; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "ItemWaku.ITEM%02dwaku", n);
                if (Binds(b, name) && key.Selected(n)) own = true;
            }
            if (panelOnly || (slot && !own)) continue;
        }
        const bool ending = Binds(b, "Moves.GameEnding1");
        actions.push_back({graph_.ActionFor(b.path, {Tap::At(b.at.x, b.at.y)}), ending});
        // Dial the code on this box's four wheels from 0000, then press the answer.
        if (auto dial = codes_.Dial(b, onScreen))
            actions.push_back({graph_.ActionFor(std::move(dial->text), std::move(dial->taps)), ending});
    }
    if (key.Where() == Phase::Windows) actions.push_back({graph_.ActionFor("(back key)", {Tap::BackKey()}), false});
    for (auto [action, ending] : actions)
        if (!inRoom || !opensWindow_.contains(action)) Act(state, action, ending);
}

void StateSearch::Act(int state, int action, bool viaEnding) {
    const StateKey& from = graph_.Key(state);
    room_.Restore(from);
    const bool fromWindow = room_.Windowed();
    ++r_.actions;
    // Only taps from states really reached show views; the commuting checks' mixed
    // states and the replay do not.
    auto shown = [this] { seen_.ShownWhilePlaying(room_); };
    for (const Tap& tap : graph_.ActionAt(action).taps) {
        if (room_.Press(tap, shown)) continue;
        const bool ending = viaEnding && StartsWith(room_.LeftTo(), "ending");
        if (ending) r_.endingScene = room_.LeftTo();
        graph_.Link(state, ending ? StateGraph::kEnding : StateGraph::kLeft, action);
        return;
    }
    const bool toWindow = room_.Windowed();
    if (from.Where() == Phase::Room) {
        if (toWindow) {
            opensWindow_.insert(action);
            return;
        }
        StateKey key = room_.Capture(Phase::Room);
        if (key.Progress() != from.Progress()) {
            nodes_[static_cast<std::size_t>(NodeOf(from.Progress()))].pending.push_back(
                {state, action, std::move(key)});
            return;
        }
        graph_.Link(state, AddState(std::move(key), state, action), action);
        return;
    }
    if (!fromWindow && !toWindow) return;  // the room's own taps wait for the room search
    const int to = AddState(room_.Capture(Phase::Windows), state, action);
    graph_.Link(state, to, action);
    if (!toWindow && roomStart_ < 0) {
        // The first time the room lies open: the room search starts here.
        const int open = graph_.ActionFor(kNoWindow, {});
        roomStart_ = AddState(room_.Capture(Phase::Room), to, open);
        graph_.Link(to, roomStart_, open);
    }
}

bool StateSearch::PressAll(int action) {
    for (const Tap& tap : graph_.ActionAt(action).taps)
        if (!room_.Press(tap)) return false;
    return true;
}

// Which progress taps to follow. Two progress steps commute when each still does
// the same to the progress after the other; a step that commutes with every other
// step available here is followed alone, since the others stay available after it
// and lead to the same progress either way. Where none does, all are followed.
void StateSearch::Choose(int node) {
    std::vector<Pending> pending = std::move(nodes_[static_cast<std::size_t>(node)].pending);
    nodes_[static_cast<std::size_t>(node)].pending.clear();
    if (pending.empty()) return;
    struct Group {
        Flags result, set, cleared;
        std::vector<std::size_t> members;
    };
    std::vector<Group> groups;
    const Flags here = graph_.Key(pending[0].from).Progress();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Flags result = pending[i].key.Progress();
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.result == result; });
        if (g == groups.end()) {
            groups.push_back({result, result & ~here, here & ~result, {}});
            g = groups.end() - 1;
        }
        g->members.push_back(i);
    }
    // Does step i do its own change when taken after step j?
    auto after = [&](std::size_t i, std::size_t j) {
        const Pending& p = pending[groups[i].members[0]];
        const Flags& f = groups[j].result;
        room_.Restore(graph_.Key(p.from).WithProgress(f));
        room_.Frame();  // what shows the flags catches up before the tap
        ++r_.actions;
        if (!PressAll(p.action)) return false;
        room_.Drain();
        return ProgressOf(room_.ReadFlags()) == ((f | groups[i].set) & ~groups[i].cleared);
    };
    // Taking items first, then using them, then the rest; a step back to progress
    // already searched is never taken alone, or the others would be put off forever.
    auto rank = [&](const Group& g) {
        for (int n = 1; n <= 10; ++n)
            if (g.set[static_cast<std::size_t>(flag::Held(n))]) return 0;
        for (int n = 1; n <= 10; ++n)
            if (g.set[static_cast<std::size_t>(flag::UsedUp(n))]) return 1;
        return 2;
    };
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank(groups[a]) != rank(groups[b])) return rank(groups[a]) < rank(groups[b]);
        return a < b;
    });
    std::size_t chosen = groups.size();
    for (std::size_t i : order) {
        if (chosen != groups.size()) break;
        if (nodeIndex_.contains(groups[i].result)) continue;
        bool safe = true;
        for (std::size_t j = 0; j < groups.size() && safe; ++j)
            if (j != i) safe = after(i, j) && after(j, i);
        if (safe) chosen = i;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (chosen != groups.size() && i != chosen) {
            ++r_.stepsDeferred;
            continue;
        }
        for (std::size_t m : groups[i].members) {
            Pending& p = pending[m];
            graph_.Link(p.from, AddState(std::move(p.key), p.from, p.action), p.action);
        }
    }
}

bool StateSearch::Replay(const std::vector<int>& actions) {
    if (!room_.Boot()) return false;
    for (int action : actions)
        for (const Tap& tap : graph_.ActionAt(action).taps)
            if (!room_.Press(tap)) return StartsWith(room_.LeftTo(), "ending");
    return false;
}

void StateSearch::Finish() {
    auto [path, taps] = graph_.ShortestToEnding();
    if (!path.empty()) {
        r_.endingReached = true;
        r_.endingTaps = static_cast<int>(taps);
        for (int a : path) r_.endingPath.push_back(graph_.ActionAt(a).text);
        r_.replayConfirmed = Replay(path);
    }
    // Softlocks: states from which no path leads to the ending.
    if (r_.endingReached && r_.complete) {
        const std::vector<char> good = graph_.ReachesEnding();
        for (std::size_t s = 0; s < good.size(); ++s) {
            const StateKey& key = graph_.Key(static_cast<int>(s));
            if (good[s] || key.Where() != Phase::Room) continue;
            ++r_.softlockStates;
            if (r_.softlocks.size() >= 10) continue;  // BFS order: the first are the nearest
            Softlock lock{graph_.PathTo(static_cast<int>(s)), {}};
            for (std::size_t i = 0; i < key.FlagsSet().size(); ++i)
                if (key.FlagsSet()[i]) lock.flagsSet.push_back(static_cast<int>(i));
            r_.softlocks.push_back(std::move(lock));
        }
    }
    seen_.Finish(room_.Logged());
    r_.codes = codes_.Codes();
}

Report StateSearch::Run() {
    auto started = std::chrono::steady_clock::now();
    if (const kh::Status booted = room_.Boot(); !booted) {
        r_.error = booted.Message();
        r_.frames = room_.Frames();
        return r_;
    }
    seen_.Scene(room_);
    AddState(room_.Capture(Phase::Windows), -1, -1);
    if (!room_.Windowed()) {
        // No window to close first: the room search starts at once.
        const int open = graph_.ActionFor(kNoWindow, {});
        roomStart_ = AddState(room_.Capture(Phase::Room), 0, open);
        graph_.Link(0, roomStart_, open);
    }
    try {
        while (!queue_.empty() && graph_.Size() <= o_.stateLimit) {
            int s = queue_.front();
            queue_.pop_front();
            Expand(s);
        }
        while (!nodeQueue_.empty() && graph_.Size() <= o_.stateLimit) {
            int n = nodeQueue_.front();
            nodeQueue_.pop_front();
            nodes_[static_cast<std::size_t>(n)].queued = false;
            while (!nodes_[static_cast<std::size_t>(n)].inner.empty() && graph_.Size() <= o_.stateLimit) {
                int s = nodes_[static_cast<std::size_t>(n)].inner.front();
                nodes_[static_cast<std::size_t>(n)].inner.pop_front();
                Expand(s);
            }
            Choose(n);
        }
        r_.complete = queue_.empty() && nodeQueue_.empty();
        r_.progressStates = nodes_.size();
        r_.states = graph_.Size();
        Finish();
    } catch (const std::exception& ex) {
        r_.error = ex.what();
    }
    r_.frames = room_.Frames();
    r_.codeSearches = codes_.Searches();
    r_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r_;
}

}  // namespace explorer
