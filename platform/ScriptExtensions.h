#pragma once
// Commands and queries the game and the services add to the automation driver (the
// flag stores and sound effects are the game's, the ad simulation's settings its
// own, so the engine cannot name them). Each is given
// by its usage line, whose first word is its name ("setflag I 0|1"); `help` lists
// them beside the driver's own. The driver refuses a line with more or fewer words
// than the usage line names (a word in brackets may be left out) before it runs the
// command. A name given twice is a programmer error.
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace kh {

// A whole word read as a base-10 integer, with an optional sign; nothing when any of
// it is not a digit or the number does not fit. The driver and its extensions read
// every integer argument so.
inline std::optional<long long> ParseInteger(std::string_view word) {
    if (word.starts_with('+')) {
        word.remove_prefix(1);
        if (word.starts_with('-')) return std::nullopt;
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// A whole word read as a finite decimal number; nothing when any of it is not part of
// the number. The driver and its extensions read every number argument so.
inline std::optional<double> ParseDecimal(const std::string& word) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(word, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// What a query answers: one JSON object, written a key at a time. The sink a key
// gives is good until the next key is asked for; keys print in the order first asked.
class QueryAnswer {
public:
    virtual ~QueryAnswer() = default;
    virtual FieldSink& operator[](const std::string& key) = 0;
};

class ScriptExtensions {
public:
    using Args = std::vector<std::string>;
    virtual ~ScriptExtensions() = default;
    // A state command, run between frames. Throws std::invalid_argument on bad arguments.
    virtual void AddCommand(std::string usage, std::function<void(const Args&)> run) = 0;
    // A query: writes its answer, which the driver prints as one line of JSON or
    // checks with `expect`. Throws std::invalid_argument on bad arguments.
    virtual void AddQuery(std::string usage, std::function<void(const Args&, QueryAnswer&)> run) = 0;
    // An input: `queue` queues it, and the driver then runs one frame. Throws
    // std::invalid_argument on bad arguments.
    virtual void AddInput(std::string usage, std::function<void(const Args&)> queue) = 0;
    // One name for both: a query given no words, an input given some (`ads`, `ads close`).
    virtual void AddQueryAndInput(std::string usage, std::function<void(const Args&, QueryAnswer&)> query,
                                  std::function<void(const Args&)> queue) = 0;
};

}  // namespace kh
