// keyhole_explorer: searches every state of the room a player can tap their way
// into and fails on an ending never reached, a view, page, button or handler never
// reached, or a state from which the way out is lost.
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "platform/ScriptExtensions.h"
#include "tools/explorer/Explorer.h"
#include "tools/explorer/HintFollower.h"

#ifndef KEYHOLE_CONTENT_DIR
// Used when the build defines no directory of its own. Being relative, it is looked up from the
// working directory unless --content names another.
#define KEYHOLE_CONTENT_DIR "content"
#endif

namespace {
const char* kUsage =
    "usage: keyhole_explorer [--content DIR] [--scene NAME] [--dt S] [--max-states N] [--views N] [--pages N] "
    "[--details]\n"
    "       keyhole_explorer --follow-hints WALKTHROUGH [--content DIR] [--every N] [--details]\n";
}

// Exits with 0 when the run found nothing wrong, 1 when its report holds failures, and 2 for bad
// arguments or a run that ended in an error.
int main(int argc, char** argv) {
    explorer::Options o;
    o.contentDir = KEYHOLE_CONTENT_DIR;
    bool details = false;
    std::string walkthrough;
    int every = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves the loop's own index past it, so the loop
        // does not read the value as an option. Call it once per option: a second call would take
        // the next argument too.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "keyhole_explorer: " << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](double min) {
            std::string v = value();
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // *end is non-zero when text is left over, as in 0.5x, and !(d >= min) also refuses
            // NaN, which d < min would let through.
            if (v.empty() || *end || !(d >= min)) {
                std::cerr << "keyhole_explorer: " << a << " takes a number of at least " << min << ", not " << v
                          << '\n';
                std::exit(2);
            }
            return d;
        };
        // Counts are read as the driver reads its integer arguments.
        auto count = [&](long long min) {
            std::string v = value();
            auto n = kh::ParseInteger(v);
            // The bounds are checked before the cast to int, so 3000000000 is refused rather than
            // turned into another number.
            if (!n || *n < min || *n > std::numeric_limits<int>::max()) {
                std::cerr << "keyhole_explorer: " << a << " takes a whole number from " << min << " to "
                          << std::numeric_limits<int>::max() << ", not " << v << '\n';
                std::exit(2);
            }
            return static_cast<int>(*n);
        };
        if (a == "--content")
            o.contentDir = value();
        else if (a == "--scene")
            o.scene = value();
        else if (a == "--dt")
            o.dt = static_cast<float>(number(0.001));
        else if (a == "--max-states")
            o.stateLimit = static_cast<std::size_t>(count(1));
        else if (a == "--views")
            o.views = count(0);
        else if (a == "--pages")
            o.pages = count(0);
        else if (a == "--details")
            details = true;
        else if (a == "--follow-hints")
            walkthrough = value();
        else if (a == "--every")
            every = count(1);
        else if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "keyhole_explorer: unknown option " << a << '\n' << kUsage;
            return 2;
        }
    }
    // Following hints replaces the search: of the search's own settings only --content and --dt
    // carry over, so --scene, --views and the like have no effect here.
    if (!walkthrough.empty()) {
        // Plays the room by the third level of its hints alone.
        explorer::FollowOptions f{.contentDir = o.contentDir, .walkthrough = walkthrough, .dt = o.dt};
        f.every = every;
        explorer::FollowReport fr = explorer::FollowHints(f);
        fr.Print(std::cout, details);
        if (!fr.error.empty()) return 2;
        return fr.Ok() ? 0 : 1;
    }
    explorer::Report r = explorer::Explore(o);
    r.Print(std::cout, o, details);
    // Checked before the failures, so a run with an error exits with 2 whatever else its report
    // lists.
    if (!r.error.empty()) return 2;
    return r.Failures(o).empty() ? 0 : 1;
}
