/*
 * Numbers states and actions in order of first arrival, keeps the edges between them, and answers
 * questions about the ending from those edges. Add gives a key its number and Link records an
 * edge, so both ends must be added before the queries run. State 0 is the start: the shortest path
 * is searched forwards from it, while ReachesEnding walks the edges backwards from the ending.
 */
#include "tools/explorer/StateGraph.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <queue>

namespace explorer {

int StateGraph::ActionFor(std::string text, std::vector<Tap> taps) {
    // The map gets its own copy of the text, so moving it below is fine. For a text already known,
    // the taps passed in are dropped and the first ones stay.
    auto [it, added] = actionIndex_.emplace(text, static_cast<int>(actions_.size()));
    if (added) actions_.push_back(Action{std::move(text), std::move(taps)});
    return it->second;
}

std::pair<int, bool> StateGraph::Add(StateKey key, int parent, int action) {
    auto [it, added] = index_.emplace(std::move(key), static_cast<int>(keys_.size()));
    if (added) {
        // These four vectors grow together, so one state number indexes them all. A key already
        // known keeps its first parent, which is what PathTo follows.
        keys_.push_back(&it->first);
        parent_.push_back(parent);
        parentAction_.push_back(action);
        edges_.emplace_back();
    }
    return {it->second, added};
}

void StateGraph::Link(int from, int to, int action) {
    edges_[static_cast<std::size_t>(from)].push_back({to, action});
}

std::vector<std::string> StateGraph::PathTo(int state) const {
    std::vector<std::string> path;
    for (int s = state; parent_[static_cast<std::size_t>(s)] >= 0; s = parent_[static_cast<std::size_t>(s)])
        path.push_back(ActionAt(parentAction_[static_cast<std::size_t>(s)]).text);
    std::reverse(path.begin(), path.end());
    return path;
}

std::pair<std::vector<int>, long> StateGraph::ShortestToEnding() const {
    const std::size_t n = keys_.size();
    if (n == 0) return {{}, -1};
    std::vector<long> dist(n, -1);
    std::vector<std::pair<int, int>> via(n, {-1, -1});  // the state before and the action from it
    using Item = std::pair<long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
    dist[0] = 0;
    pq.push({0, 0});
    long best = -1;
    std::pair<int, int> bestVia{-1, -1};
    while (!pq.empty()) {
        auto [d, s] = pq.top();
        pq.pop();
        // A state is pushed again whenever its distance drops, so older entries go stale. Pushed
        // at 5 and then at 3, it is expanded at 3 and the 5 is skipped here.
        if (d != dist[static_cast<std::size_t>(s)]) continue;
        for (const Edge& e : edges_[static_cast<std::size_t>(s)]) {
            long nd = d + static_cast<long>(ActionAt(e.action).taps.size());
            if (e.to == kEnding) {
                // The ending has no number, so its distance and last step are kept outside dist
                // and via. The first hit need not be the cheapest: 2 + 5 taps found early loses to
                // 3 + 1 found later.
                if (best < 0 || nd < best) best = nd, bestVia = {s, e.action};
                continue;
            }
            if (e.to < 0) continue;
            auto& dt = dist[static_cast<std::size_t>(e.to)];
            if (dt < 0 || nd < dt) {
                dt = nd;
                via[static_cast<std::size_t>(e.to)] = {s, e.action};
                pq.push({nd, e.to});
            }
        }
    }
    if (best < 0) return {{}, -1};
    std::vector<int> actions{bestVia.second};
    // No action weighs less than 0, so state 0 keeps its {-1, -1} and the walk back stops there.
    for (int s = bestVia.first; via[static_cast<std::size_t>(s)].first >= 0; s = via[static_cast<std::size_t>(s)].first)
        actions.push_back(via[static_cast<std::size_t>(s)].second);
    std::reverse(actions.begin(), actions.end());
    return {actions, best};
}

std::vector<char> StateGraph::ReachesEnding() const {
    const std::size_t n = keys_.size();
    std::vector<std::vector<int>> back(n);
    std::vector<char> good(n, 0);
    std::deque<int> work;
    for (std::size_t s = 0; s < n; ++s)
        for (const Edge& e : edges_[s]) {
            if (e.to >= 0) back[static_cast<std::size_t>(e.to)].push_back(static_cast<int>(s));
            // Marking a state as it is queued lets it enter the list only once, so cycles end.
            if (e.to == kEnding && !good[s]) good[s] = 1, work.push_back(static_cast<int>(s));
        }
    while (!work.empty()) {
        int s = work.front();
        work.pop_front();
        for (int p : back[static_cast<std::size_t>(s)])
            if (!good[static_cast<std::size_t>(p)]) good[static_cast<std::size_t>(p)] = 1, work.push_back(p);
    }
    return good;
}

}  // namespace explorer
