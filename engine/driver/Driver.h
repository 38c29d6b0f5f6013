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

#include "engine/DriverScript.h"
#include "engine/Engine.h"
#include "engine/driver/Automation.h"
#include "engine/render/SoftwareCanvas.h"
#include "platform/ScriptExtensions.h"

namespace kh {

class Driver final : public ScriptExtensions {
public:
    // Neither `frames` nor `wait` runs more frames than this at once, so a script
    // cannot keep the driver busy for days.
    static constexpr long long kMaxFrames = ScriptWriter::kMaxFrames;

    Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err);

    void AddCommand(std::string usage, std::function<void(const Args&)> run) override;
    void AddQuery(std::string usage, std::function<void(const Args&, QueryAnswer&)> run) override;
    // A command that queues input; the driver runs one frame after it (input commands
    // of later engine pieces: select, slide, ads, ...).
    void AddInput(std::string usage, std::function<void(const Args&)> queue) override;
    void AddQueryAndInput(std::string usage, std::function<void(const Args&, QueryAnswer&)> query,
                          std::function<void(const Args&)> queue) override;

    // Runs the script; the exit status: 0 at its end, 2 on a malformed line or a
    // failed command.
    int Run(std::istream& script);

    // What the driver drives the engine with.
    Automation& Automate() { return automation_; }

    // The JSON of one object, as `obj` prints it.
    static nlohmann::ordered_json Describe(const Object& o);

private:
    using Words = std::vector<std::string>;
    using json = nlohmann::ordered_json;
    // A state command runs between frames; an input command queues its input, and
    // the driver runs the frame that takes it; a query answers with JSON (printed,
    // or checked by `expect`) and changes nothing.
    enum class Kind { State, Input, Query };
    // One line of the command table: what `help` shows, and what runs. `run` gets
    // the line's words (the name first) and its text.
    struct Entry {
        std::string usage;
        Kind kind = Kind::State;
        // What a refusal repeats: the usage line up to its notes, unless given.
        std::string said;
        // How many words may follow the name, read from the usage line.
        std::size_t least = 0, most = 0;
        std::function<void(const Words&, const std::string&)> run;
        std::function<void(const Words&, QueryAnswer&)> query;
    };

    void RegisterBuiltIns();
    Entry& Add(std::string usage, Kind kind);
    void State(std::string usage, std::function<void(const Words&)> run);
    void Input(std::string usage, std::function<void(const Words&)> queue);
    void Query(std::string usage, std::function<json(const Words&)> answer);
    // Refuses a line whose word count the usage does not allow.
    static void CheckCount(const Entry& entry, const Words& words);
    void Execute(const Words& words, const std::string& line);
    json Answer(const Entry& entry, const Words& words);
    void Expect(const std::string& line);
    void Frame() { automation_.Frame(); }
    Object& FindOne(const std::string& name, bool activeOnly);
    json Buttons();
    json Screenshot(const std::string& path);

    Engine& engine_;
    Automation automation_;
    std::ostream& out_;
    std::ostream& err_;
    // By name; `order_` keeps the order of registration for `help`.
    std::map<std::string, Entry, std::less<>> table_;
    std::vector<const Entry*> order_;
    // Made at the first screenshot and kept, so its picture cache carries over.
    std::unique_ptr<SoftwareCanvas> canvas_;
};

}  // namespace kh
