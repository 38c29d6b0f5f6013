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
    Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err);

    void AddCommand(std::string name, std::function<void(const Args&)> run) override;
    void AddQuery(std::string name, std::function<std::string(const Args&)> run) override;
    // A command that advances time; the driver runs one frame after it (input commands
    // of later engine pieces: select, slide, ads, ...).
    void AddInput(std::string name, std::function<void(const Args&)> queue);

    // Runs the script; the exit status: 0 at its end, 2 on a malformed line or a
    // failed command.
    int Run(std::istream& script);

    // The JSON of one object, as `obj` prints it.
    static nlohmann::ordered_json Describe(const Object& o);

private:
    void Execute(const std::vector<std::string>& words, const std::string& line);
    nlohmann::ordered_json Query(const std::vector<std::string>& words);
    bool IsQuery(const std::string& word) const;
    void Frame();
    Object& FindOne(const std::string& name, bool activeOnly);
    Component& FindComponent(const std::string& typeName);
    nlohmann::ordered_json FieldValue(Component& c, const FieldInfo& f);
    nlohmann::ordered_json Buttons();
    void AdsCommand(const std::vector<std::string>& words);
    nlohmann::ordered_json AdEvents();

    Engine& engine_;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, std::function<void(const Args&)>> commands_;
    std::map<std::string, std::function<std::string(const Args&)>> queries_;
    std::map<std::string, std::function<void(const Args&)>> inputs_;
    // Made at the first screenshot and kept, so its picture cache carries over.
    std::unique_ptr<SoftwareCanvas> canvas_;
};

}  // namespace kh
