#pragma once
// How the explorer plays and what the room must show.
#include <cstddef>
#include <string>

namespace explorer {

struct Options {
    std::string contentDir;
    std::string scene = "room1";
    // Fixed frame time; after a tap frames run until no slide, delayed call or
    // routine is pending (at most settleSeconds).
    float dt = 0.05f;
    double settleSeconds = 12;
    // A room whose states grow past this is reported as too large, not searched on.
    std::size_t stateLimit = 400000;
    // Number of views and close-up pages the room must show.
    int views = 120;
    int pages = 34;
};

}  // namespace explorer
