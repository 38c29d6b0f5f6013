#pragma once
// The automation driver: runs the game without a window, one command per line,
// printing one JSON object per query.
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/SoftwareCanvas.h"
#include "platform/ScriptExtensions.h"

namespace kh {

class Driver final : public ScriptExtensions {
public:
    // Neither `frames` nor `wait` runs more frames than this at once, so a script
    // cannot keep the driver busy for days.
    static constexpr long long kMaxFrames = 1'000'000;

    Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err);

    void AddCommand(std::string usage, std::function<void(const Args&)> run) override;
    void AddQuery(std::string usage, std::function<std::string(const Args&)> run) override;
    // A command that advances time; the driver runs one frame after it (input commands
    // of later engine pieces: select, slide, ads, ...).
    void AddInput(std::string usage, std::function<void(const Args&)> queue) override;
    void AddQueryAndInput(std::string usage, std::function<std::string(const Args&)> query,
                          std::function<void(const Args&)> queue) override;

    // Runs the script; the exit status: 0 at its end, 2 on a malformed line or a
    // failed command.
    int Run(std::istream& script);

    // The JSON of one object, as `obj` prints it.
    static nlohmann::ordered_json Describe(const Object& o);

private:
    using Words = std::vector<std::string>;
    // One line of the command table: what `help` shows, and what runs. A query
    // answers with JSON (printed, or checked by `expect`); a command does the rest.
    struct Entry {
        std::string usage;
        std::function<void(const Words&)> run;
        std::function<nlohmann::ordered_json(const Words&)> query;
    };

    void RegisterBuiltIns();
    Entry& Add(std::string usage);
    void Execute(const Words& words, const std::string& line);
    void Expect(const std::string& line);
    void Frame();
    Object& FindOne(const std::string& name, bool activeOnly);
    Component& FindComponent(const std::string& typeName);
    nlohmann::ordered_json Buttons();
    nlohmann::ordered_json Screenshot(const std::string& path);

    Engine& engine_;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
    // By name; `order_` keeps the order of registration for `help`.
    std::map<std::string, Entry, std::less<>> table_;
    std::vector<const Entry*> order_;
    // Made at the first screenshot and kept, so its picture cache carries over.
    std::unique_ptr<SoftwareCanvas> canvas_;
};

}  // namespace kh
