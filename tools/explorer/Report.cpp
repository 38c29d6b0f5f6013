/*
 * Turns the record of a finished search into a list of faults and a printed summary. Failures
 * alone decides what counts as a fault; Print writes the figures and examples first, then calls
 * Failures with the same options for the closing verdict. Neither changes the report, so they can
 * be called in either order and more than once.
 */
#include "tools/explorer/Report.h"

#include <ostream>

namespace explorer {

namespace {

// Joins with commas, so {3, 7} gives "3,7"; an empty list gives "-" to keep the printed line
// readable.
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s.empty() ? "-" : s;
}

}  // namespace

// Each check adds its own messages without stopping the later ones, so one cause, such as a search
// cut short, can show up as many faults.
std::vector<std::string> Report::Failures(const Options& o) const {
    std::vector<std::string> f;
    if (!error.empty()) f.push_back("the room could not be played: " + error);
    if (!complete) f.push_back("the search stopped at " + std::to_string(states) + " states before it was done");
    // An unconfirmed replay is a fault only when there was an ending to replay.
    if (!endingReached)
        f.push_back("the ending is never reached");
    else if (!replayConfirmed)
        f.push_back("a fresh game played along the shortest path did not reach the ending");
    // Views count from 1 and pages from 0: with the defaults of 120 and 34, views 1 to 120 and
    // pages 0 to 33 are required.
    for (int v = 1; v <= o.views; ++v)
        if (!views.contains(v)) f.push_back("view " + std::to_string(v) + " is never shown");
    for (int p = 0; p < o.pages; ++p)
        if (!pages.contains(p)) f.push_back("close-up page " + std::to_string(p) + " is never shown");
    // A button seen only while something plays out is not a fault here; Print mentions it on a
    // line of its own.
    for (auto& b : buttons)
        if (!buttonsReached.contains(b) && !buttonsWhilePlaying.contains(b))
            f.push_back("button " + b + " is never reachable");
    for (auto& h : handlers)
        if (!handlersReached.contains(h)) f.push_back("handler " + h + " is never reached");
    if (softlockStates) f.push_back(std::to_string(softlockStates) + " reachable states cannot reach the way out");
    if (!hintless.empty()) f.push_back(std::to_string(hintless.size()) + " reachable states have no hint");
    return f;
}

void Report::Print(std::ostream& out, const Options& o, bool details) const {
    out << "explored " << states << " states, " << actions << " actions, " << frames << " frames, " << codeSearches
        << " code searches, " << progressStates << " progress states (" << stepsDeferred << " steps deferred) in "
        << seconds << " s" << (complete ? "" : " (stopped early)") << '\n';
    if (!error.empty()) out << "error: " << error << '\n';
    if (endingReached) {
        out << "ending: " << endingScene << " in " << endingTaps << " taps"
            << (replayConfirmed ? " (confirmed by a fresh replay)" : " (NOT confirmed by a fresh replay)") << '\n';
        if (details)
            for (std::size_t i = 0; i < endingPath.size(); ++i) out << "  " << i + 1 << ". " << endingPath[i] << '\n';
    }
    for (auto& [type, c] : codes) out << "code " << type << ": " << c[0] << c[1] << c[2] << c[3] << '\n';
    out << "views shown: " << views.size() << "/" << o.views << ", pages shown: " << pages.size() << "/" << o.pages
        << ", buttons reached: " << buttonsReached.size() << "/" << buttons.size()
        << ", handlers reached: " << handlersReached.size() << "/" << handlers.size() << '\n';
    if (details) {
        for (auto& [v, s] : views)
            out << "view " << v << ": " << s.states << " flag states; always set " << Join(s.alwaysSet) << "; varying "
                << Join(s.varying) << '\n';
        out << "registered but bound to no button:";
        for (auto& h : unboundHandlers) out << ' ' << h;
        out << '\n';
    }
    for (auto& b : buttonsWhilePlaying)
        if (!buttonsReached.contains(b))
            out << "on screen only while something plays out, so never tapped: " << b << '\n';
    // Logged errors are printed for information and do not enter Failures.
    for (auto& line : errors) out << "logged: " << line << '\n';
    // Nothing is printed when no state was checked for a hint, as in a room without a Hint window.
    if (hintedStates || !hintless.empty())
        out << "hints: " << hintedStates << " room states have one, " << hintless.size() << " have none\n";
    for (auto& h : hintless) {
        // Entries without a path only add to the count, so there are no actions to print for them.
        if (h.path.empty()) continue;
        out << "  no hint after " << h.path.size() << " actions:";
        for (auto& step : h.path) out << ' ' << step;
        out << '\n';
    }
    // The total comes from softlockStates, while the list below holds the recorded examples.
    out << "softlocks: " << softlockStates << " states\n";
    for (auto& lock : softlocks) {
        out << "  softlock with flags {" << Join(lock.flagsSet) << "} after " << lock.path.size() << " actions:";
        for (auto& step : lock.path) out << ' ' << step;
        out << '\n';
    }
    auto failures = Failures(o);
    for (auto& f : failures) out << "FAIL: " << f << '\n';
    out << (failures.empty() ? "explorer: the room is sound\n"
                             : "explorer: " + std::to_string(failures.size()) + " faults\n");
}

}  // namespace explorer
