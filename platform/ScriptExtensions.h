#pragma once
// Commands and queries the game adds to the automation driver (the flag stores
// and sound effects are the game's, so the engine cannot name them). Each is given
// by its usage line, whose first word is its name ("setflag I 0|1"); `help` lists
// them beside the driver's own. A name given twice is a programmer error.
#include <functional>
#include <string>
#include <vector>

namespace kh {

class ScriptExtensions {
public:
    using Args = std::vector<std::string>;
    virtual ~ScriptExtensions() = default;
    // A state command, run between frames. Throws std::invalid_argument on bad arguments.
    virtual void AddCommand(std::string usage, std::function<void(const Args&)> run) = 0;
    // A query: returns the one-line JSON object it prints. Throws std::invalid_argument
    // on bad arguments.
    virtual void AddQuery(std::string usage, std::function<std::string(const Args&)> run) = 0;
};

}  // namespace kh
