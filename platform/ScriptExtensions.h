#pragma once
// Commands and queries the game adds to the automation driver (the flag stores
// and sound effects are the game's, so the engine cannot name them).
#include <functional>
#include <string>
#include <vector>

namespace kh {

class ScriptExtensions {
public:
    using Args = std::vector<std::string>;
    virtual ~ScriptExtensions() = default;
    // A state command, run between frames. Throws std::invalid_argument on bad arguments.
    virtual void AddCommand(std::string name, std::function<void(const Args&)> run) = 0;
    // A query: returns the one-line JSON object it prints.
    virtual void AddQuery(std::string name, std::function<std::string(const Args&)> run) = 0;
};

}  // namespace kh
