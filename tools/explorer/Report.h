#pragma once
// What the explorer found, the faults it makes of that, and how it prints.
#include <array>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/explorer/Options.h"

namespace explorer {

struct ViewStates {
    std::size_t states = 0;  // distinct flag states in which the view was shown
    std::vector<int> alwaysSet;
    std::vector<int> varying;  // flags that differ between those states
};

struct Softlock {
    std::vector<std::string> path;  // taps from the start
    std::vector<int> flagsSet;
};

struct Report {
    bool complete = false;  // the search ran out of states rather than hit the limit
    std::string error;      // the room could not be loaded or played
    std::size_t states = 0;
    std::size_t actions = 0;  // taps and code entries tried
    std::size_t frames = 0;
    std::size_t codeSearches = 0;
    std::size_t progressStates = 0;  // distinct flags (less the selection) of the room states
    std::size_t stepsDeferred = 0;   // progress steps left for a commuting one taken first
    double seconds = 0;

    bool endingReached = false;
    std::string endingScene;
    std::vector<std::string> endingPath;  // the fewest taps from the start to the ending
    int endingTaps = 0;
    bool replayConfirmed = false;  // a fresh game played along endingPath reached the ending too

    std::map<int, ViewStates> views;                  // view number -> how it was seen
    std::set<int> pages;                              // page index 0.. that were shown
    std::map<std::string, std::array<int, 4>> codes;  // box type -> code found
    std::set<std::string> buttons, buttonsReached;    // paths of the scene's buttons
    std::set<std::string> buttonsWhilePlaying;        // on screen while something plays out (not tapped)
    std::set<std::string> handlers, handlersReached;  // "Type.Handler" bound to them
    std::set<std::string> unboundHandlers;            // registered on the scene's types, bound to nothing
    std::vector<Softlock> softlocks;
    std::size_t softlockStates = 0;
    std::vector<std::string> errors;  // distinct error lines the game logged
    // Room states checked for a hint (rooms with a Hint window), and those with none.
    std::size_t hintedStates = 0;
    std::vector<Softlock> hintless;

    std::vector<std::string> Failures(const Options& o) const;
    void Print(std::ostream& out, const Options& o, bool details) const;
};

}  // namespace explorer
