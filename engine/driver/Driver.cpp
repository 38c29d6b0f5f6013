/*
 * Runs a script of one-line commands against an engine, printing query answers on `out_` as one
 * JSON value per line and reporting the first failure on `err_`. Run reads each line, and Execute
 * finds its first word in `table_`, checks the word count and calls the entry's `run` or `query`;
 * an input entry is then followed by one frame. The built-ins and the commands added by other code
 * go through the same Add, so a name has one owner. Failures are thrown and end the script in Run.
 * Answers are built through JsonAnswer and JsonSink, which write into the json value that is
 * printed or, for `expect`, compared by Contains.
 */
#include "engine/driver/Driver.h"

#include <cmath>
#include <csignal>
#include <iomanip>
#include <istream>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/DriverScript.h"
#include "engine/HitTest.h"
#include "engine/SceneLoader.h"
#include "platform/Audio.h"
#include "platform/Ui.h"

namespace kh {

namespace {

using json = nlohmann::ordered_json;

// A failed command: the driver prints it with the line number and exits 2.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An empty result from ParseDecimal becomes a CommandError, so a bad word ends the script instead
// of being taken for some number.
double ParseNumber(const std::string& s) {
    if (const auto v = ParseDecimal(s)) return *v;
    throw CommandError("not a number: " + s);
}

// Seconds for a message: up to three decimals, no trailing zeros.
std::string Seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << s;
    std::string text = out.str();
    // Fixed notation gives a finite value a point and three decimals, so the trimming cannot reach
    // the whole part: 2.500 becomes 2.5, and 100.000 becomes "100." before the next line drops the
    // point.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The result is a full long long. Callers that need an int or an index check the range themselves
// before they narrow it, as `call` and `select` do.
long long Integer(const std::string& s) {
    auto v = ParseInteger(s);
    if (!v) throw CommandError("not an integer: " + s);
    return *v;
}

// A field's value as the `field` query prints it.
class JsonSink final : public FieldSink {
public:
    // Holds a reference, so the json value must outlive the sink. Each write replaces whatever the
    // value held before.
    explicit JsonSink(json& out) : out_(out) {}
    void Null() override { out_ = nullptr; }
    void Bool(bool v) override { out_ = v; }
    void Int(int v) override { out_ = v; }
    void Number(float v) override { out_ = v; }
    void String(const std::string& v) override { out_ = v; }
    void ObjectState(const Object& o) override { out_ = Driver::Describe(o); }
    void Array(const std::function<void(FieldSink&)>& entries) override {
        // The array must be in place before the list sink is made, since that sink appends to it
        // by reference. When `entries` writes nothing, the value stays an empty array, not null.
        out_ = json::array();
        ListSink list(out_);
        entries(list);
    }
    // Defined below JsonAnswer, because it creates one and needs the complete type.
    void Fields(const std::function<void(QueryAnswer&)>& fields) override;

private:
    // Each value written to it is one more entry.
    class ListSink final : public FieldSink {
    public:
        explicit ListSink(json& list) : list_(list) {}
        void Null() override { Add().Null(); }
        void Bool(bool v) override { Add().Bool(v); }
        void Int(int v) override { Add().Int(v); }
        void Number(float v) override { Add().Number(v); }
        void String(const std::string& v) override { Add().String(v); }
        void ObjectState(const Object& o) override { Add().ObjectState(o); }
        void Array(const std::function<void(FieldSink&)>& entries) override { Add().Array(entries); }
        void Fields(const std::function<void(QueryAnswer&)>& fields) override { Add().Fields(fields); }

    private:
        JsonSink Add() {
            // The null is a placeholder that the returned sink overwrites. A later push_back may
            // move the earlier entries, so a returned sink must not be kept; the overrides above
            // use it within one expression.
            list_.push_back(nullptr);
            return JsonSink(list_.back());
        }
        json& list_;
    };
    json& out_;
};

// A query's answer as JSON, or an object inside one: each key's value written
// through a JsonSink.
class JsonAnswer final : public QueryAnswer {
public:
    // Turns the target into an object at once, so a query that writes no key answers {} and not
    // null.
    explicit JsonAnswer(json& into) : json_(into) { json_ = json::object(); }
    // There is a single sink, rebuilt for each key, so the returned reference may be used only
    // until the next key is asked for. Asking for a key already creates it as null, and it stays
    // null if nothing is written.
    FieldSink& operator[](const std::string& key) override { return sink_.emplace(json_[key]); }
    json& Json() { return json_; }

private:
    json& json_;
    // Optional because a JsonSink holds a reference and cannot be assigned anew; emplace destroys
    // the old sink and builds the next in its place.
    std::optional<JsonSink> sink_;
};

// Makes this sink's value an object and lets `fields` fill it key by key. Since each key again
// yields a JsonSink, objects and arrays can nest to any depth.
void JsonSink::Fields(const std::function<void(QueryAnswer&)>& fields) {
    JsonAnswer object(out_);
    fields(object);
}

// How many words may follow a command's name, from its usage line: a word in
// brackets (or a bracketed group of alternatives split by " | ") may be left out,
// a word ending in "..." stands for any number; notes after two spaces do not count.
std::pair<std::size_t, std::size_t> WordCounts(std::string_view usage) {
    // Examples: "call Type.Handler [INT]" gives {1, 2}, "frames N  (N <= ...)" is cut at the two
    // spaces and gives {1, 1}, and "help" gives {0, 0}.
    usage = usage.substr(0, usage.find("  "));
    std::size_t least = 0, most = 0;
    // Starting at the first space skips the command's name, which is not counted. Without a space
    // the loop is not entered.
    std::size_t at = usage.find(' ');
    while (at != std::string_view::npos && at < usage.size()) {
        at = usage.find_first_not_of(' ', at);
        if (at == std::string_view::npos) break;
        if (usage[at] == '[') {
            const std::size_t close = usage.find(']', at);
            std::string_view group = usage.substr(at + 1, close - at - 1);
            // An optional group leaves `least` alone and adds its longest alternative to `most`:
            // [a | b c] adds 0 and 2.
            std::size_t longest = 0;
            for (std::size_t from = 0;;) {
                // The separator includes its spaces, so x|y written without them is one
                // alternative of one word. The step of 3 below is the separator's length.
                const std::size_t bar = group.find(" | ", from);
                std::string_view one = group.substr(from, bar == std::string_view::npos ? bar : bar - from);
                longest = std::max(longest, ScriptWords(std::string(one)).size());
                if (bar == std::string_view::npos) break;
                from = bar + 3;
            }
            most += longest;
            // A group without its closing bracket takes in the rest of the line, and npos then
            // ends the loop.
            at = close == std::string_view::npos ? close : close + 1;
            continue;
        }
        const std::size_t end = usage.find(' ', at);
        const std::string_view word = usage.substr(at, end == std::string_view::npos ? end : end - at);
        // Such a word does not raise `least`, so it may also stand for no word at all. "expect
        // QUERY... {JSON}" gives a least of 1, from {JSON}, and no upper limit.
        if (word.ends_with("...")) {
            most = std::numeric_limits<std::size_t>::max();
        } else {
            ++least;
            // The maximum means "no limit" and is left as it is, since adding one would wrap it
            // round to zero.
            if (most != std::numeric_limits<std::size_t>::max()) ++most;
        }
        at = end;
    }
    return {least, most};
}

// Whether `actual` holds everything `expected` says; an object of index keys
// checks single entries of an array.
bool Contains(const json& actual, const json& expected) {
    if (expected.is_object()) {
        if (actual.is_array()) {
            // Given [7, 8, 9], {"1": 8} matches and {"3": 9} does not, as index 3 lies past the
            // end. A key that is no integer, or a negative one, fails as well. An empty object
            // matches an array of any length.
            for (auto& [key, value] : expected.items()) {
                auto i = ParseInteger(key);
                if (!i || *i < 0 || static_cast<std::size_t>(*i) >= actual.size() ||
                    !Contains(actual[static_cast<std::size_t>(*i)], value))
                    return false;
            }
            return true;
        }
        if (!actual.is_object()) return false;
        // Keys that only `actual` has are ignored. The test with contains has to come first,
        // because reading a missing key of a const json with [] is not allowed.
        for (auto& [key, value] : expected.items())
            if (!actual.contains(key) || !Contains(actual[key], value)) return false;
        return true;
    }
    // The tolerance is 0.001 for expected values up to 1 in size and a thousandth of the value
    // beyond that: 0 accepts -0.001 to 0.001, and 500 accepts 499.5 to 500.5. Integers and floats
    // compare with each other here.
    if (expected.is_number() && actual.is_number())
        return std::abs(expected.get<double>() - actual.get<double>()) <=
               1e-3 * std::max(1.0, std::abs(expected.get<double>()));
    // Everything else must be equal, including an expected array as a whole: its length counts,
    // and the tolerance does not reach the numbers in it. To compare numbers in an array loosely,
    // a script gives an object of index keys.
    return actual == expected;
}

}  // namespace

// The built-ins take their names here, so any later registration under one of those names throws.
Driver::Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err)
    : engine_(engine), automation_(engine, dt), out_(out), err_(err) {
    RegisterBuiltIns();
}

// Files the entry under the first word of its usage line; the caller then sets `run`, `query` or
// both on the result. The nodes of a std::map do not move when it grows, so this reference, the
// pointer in `order_` and the one captured by AddQueryAndInput stay valid.
Driver::Entry& Driver::Add(std::string usage, Kind kind) {
    std::string name = usage.substr(0, usage.find(' '));
    auto [it, added] = table_.try_emplace(name);
    if (!added) throw ProgrammerError("driver command " + name + " is registered twice");
    Entry& e = it->second;
    e.kind = kind;
    e.said = usage.substr(0, usage.find("  "));
    std::tie(e.least, e.most) = WordCounts(usage);
    // Moved last, because the name, `said` and the word counts are all read from it above.
    e.usage = std::move(usage);
    order_.push_back(&e);
    return e;
}

// Drops the line's text, which these callbacks have no use for. `expect` does need it and is
// therefore registered through Add.
void Driver::State(std::string usage, std::function<void(const Words&)> run) {
    Add(std::move(usage), Kind::State).run = [run = std::move(run)](const Words& w, const std::string&) { run(w); };
}

// Differs from State only in the kind, which is what makes Execute run a frame once the callback
// returns.
void Driver::Input(std::string usage, std::function<void(const Words&)> queue) {
    Add(std::move(usage), Kind::Input).run = [queue = std::move(queue)](const Words& w, const std::string&) {
        queue(w);
    };
}

// The callback returns a finished value, which replaces the empty object JsonAnswer started with.
// The cast holds because entries' `query` functions are called only from Answer, and Answer passes
// a JsonAnswer.
void Driver::Query(std::string usage, std::function<json(const Words&)> answer) {
    Add(std::move(usage), Kind::Query).query = [answer = std::move(answer)](const Words& w, QueryAnswer& out) {
        static_cast<JsonAnswer&>(out).Json() = answer(w);
    };
}

void Driver::AddCommand(std::string usage, std::function<void(const Args&)> run) {
    // The words start with the command's own name; skipping it leaves the extension just its
    // arguments.
    State(std::move(usage), [run = std::move(run)](const Words& w) { run(Args(w.begin() + 1, w.end())); });
}

void Driver::AddQuery(std::string usage, std::function<void(const Args&, QueryAnswer&)> run) {
    Add(std::move(usage), Kind::Query).query = [run = std::move(run)](const Words& w, QueryAnswer& out) {
        run(Args(w.begin() + 1, w.end()), out);
    };
}

void Driver::AddInput(std::string usage, std::function<void(const Args&)> queue) {
    Input(std::move(usage), [queue = std::move(queue)](const Words& w) { queue(Args(w.begin() + 1, w.end())); });
}

void Driver::AddQueryAndInput(std::string usage, std::function<void(const Args&, QueryAnswer&)> query,
                              std::function<void(const Args&)> queue) {
    // A state entry that answers when given no words and queues input (then a frame)
    // when given some; `expect` reads its answer as any query's.
    Entry& e = Add(std::move(usage), Kind::State);
    e.query = [query = std::move(query)](const Words& w, QueryAnswer& out) { query(Args(w.begin() + 1, w.end()), out); };
    e.run = [this, &e, queue = std::move(queue)](const Words& w, const std::string&) {
        // The count includes the name, so 1 means that no words were given. The frame for the
        // other case is run here and not by Execute: with Kind::Input, the bare query form would
        // advance the game too.
        if (w.size() == 1) {
            out_ << Answer(e, w).dump() << '\n';
            out_.flush();
            return;
        }
        queue(Args(w.begin() + 1, w.end()));
        Frame();
    };
}

// Each line is executed before the next is read, so the answers of earlier commands are already
// out when a later line fails.
int Driver::Run(std::istream& script) {
    // Past a file-size limit a write then fails, and is reported, rather than ending
    // the run unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
    // Commands and queries between frames reach the game through its engine.
    CurrentEngine scope(engine_);
    ScriptReader reader(script);
    for (ScriptLine line;;) {
        // Reading and executing are caught apart: a read error is printed with its own message
        // alone, while a failed command is prefixed with its line number.
        try {
            if (!reader.Next(line)) break;
        } catch (const ScriptReadError& e) {
            out_.flush();
            err_ << "error: " << e.what() << std::endl;
            return 2;
        }
        try {
            Execute(line.words, line.text);
        } catch (const std::exception& e) {
            // Flushing first keeps the answers ahead of the error when both streams end up in the
            // same place. The handler takes any std::exception, so errors from the JSON library
            // end the run in the same way as a CommandError.
            out_.flush();
            err_ << "error: line " << line.number << ": " << e.what() << std::endl;
            return 2;
        }
    }
    out_.flush();
    return 0;
}

void Driver::CheckCount(const Entry& entry, const Words& w) {
    // Both limits leave the name out, so it is taken off here. `select NAME INDEX` allows exactly
    // 2, so `select A` counts 1 and is refused with the usage text.
    const std::size_t given = w.size() - 1;
    if (given < entry.least || given > entry.most) throw CommandError("usage: " + entry.said);
}

// Needs at least one word, as w[0] picks the entry.
void Driver::Execute(const Words& w, const std::string& line) {
    auto it = table_.find(w[0]);
    if (it == table_.end()) throw CommandError("unknown command \"" + w[0] + "\"");
    const Entry& entry = it->second;
    CheckCount(entry, w);
    if (entry.kind == Kind::Query) {
        out_ << Answer(entry, w).dump() << '\n';
        out_.flush();
        return;
    }
    entry.run(w, line);
    // The frame must follow `run`, so that it takes the input just queued. When `run` throws, this
    // line is not reached and no frame follows.
    if (entry.kind == Kind::Input) Frame();
}

Driver::json Driver::Answer(const Entry& entry, const Words& w) {
    json out;
    // Writes into `out` by reference, so the value is complete once the query returns.
    JsonAnswer answer(out);
    entry.query(w, answer);
    return out;
}

// expect QUERY... {JSON}: the query's answer must contain the JSON.
void Driver::Expect(const std::string& line) {
    // The first brace ends the query: `expect obj Door {"active":true}` splits into the words
    // expect, obj, Door and the JSON {"active":true}. The query's own words can therefore hold no
    // brace.
    auto brace = line.find('{');
    if (brace == std::string::npos) throw CommandError("usage: expect QUERY... {JSON}");
    // As deep as a scene file may nest, and no deeper: it is parsed and printed.
    if (const int depth = SceneLimits{}.MaxJsonDepth(); !JsonNestingWithin(std::string_view(line).substr(brace), depth))
        throw CommandError("expect: the expected value nests deeper than " + std::to_string(depth) + " levels");
    // With exceptions turned off, bad JSON comes back as a discarded value, which allows a plainer
    // message than the parser's.
    json expected = json::parse(line.substr(brace), nullptr, false);
    if (expected.is_discarded()) throw CommandError("expect: the expected value is not JSON");
    auto query = ScriptWords(line.substr(0, brace));
    // Drops the word `expect`, so that query[0] is the query's name and the words look as they
    // would on a line of their own.
    query.erase(query.begin());
    auto it = query.empty() ? table_.end() : table_.find(query[0]);
    // Looks for a `query` function, not for Kind::Query, so entries made by AddQueryAndInput,
    // whose kind is State, can be checked too.
    if (it == table_.end() || !it->second.query) throw CommandError("expect: no query given");
    // Execute has counted the words of the `expect` line only; the query inside it has its own
    // limits.
    CheckCount(it->second, query);
    json actual = Answer(it->second, query);
    if (!Contains(actual, expected)) throw CommandError("expected " + expected.dump() + ", got " + actual.dump());
}

// The usage strings are more than help text: Add takes the name and the word limits from them, so
// the callbacks may read w[1] and beyond without testing the size. The callbacks capture `this`,
// so the driver must stay at the address where it was built.
void Driver::RegisterBuiltIns() {
    // Time.
    const std::string most = std::to_string(kMaxFrames);
    State("frames N  (N <= " + most + ")", [this, most](const Words& w) {
        long long n = Integer(w[1]);
        if (n < 0) throw CommandError("frames N needs N >= 0");
        if (n > kMaxFrames) throw CommandError("frames N needs N <= " + most);
        automation_.Frames(n);
    });
    State("wait S  (at most " + most + " frames)", [this, most](const Words& w) {
        double s = ParseNumber(w[1]);
        if (s < 0) throw CommandError("wait S needs S >= 0");
        // The limit is on frames, so the seconds are divided by the step: `wait 3` with a step of
        // 0.02 is about 150 frames. The refusal turns the limit back into seconds.
        const double dt = automation_.Dt();
        if (s / dt > static_cast<double>(kMaxFrames))
            throw CommandError("wait S needs S <= " + Seconds(static_cast<double>(kMaxFrames) * dt) + " (" + most +
                               " frames)");
        // Counted as well, in case the clock stops advancing by so small a step.
        if (!automation_.Wait(s, 2 * kMaxFrames + 1)) throw CommandError("wait S: the clock does not advance");
    });

    // Input: each queues its input for the next frame's input phase, and that frame runs.
    Input("tap NAME", [this](const Words& w) { automation_.Click(automation_.ActiveButton(w[1])); });
    Input("click X Y", [this](const Words& w) {
        // As a finger would: an ad cover, a banner or an open list comes first.
        automation_.Tap({static_cast<float>(ParseNumber(w[1])), static_cast<float>(ParseNumber(w[2]))});
    });
    Input("drag X0 Y0 X1 Y1", [this](const Words& w) {
        // All four numbers are parsed before the press is queued, so a bad one cannot leave a
        // press without its release.
        Vec2 from{static_cast<float>(ParseNumber(w[1])), static_cast<float>(ParseNumber(w[2]))};
        Vec2 to{static_cast<float>(ParseNumber(w[3])), static_cast<float>(ParseNumber(w[4]))};
        // Pressed, moved and lifted over three frames, as a finger would.
        automation_.Press(from);
        // Only the first two frames are run here. The third, which takes the release, is the one
        // Execute runs after each input command.
        Frame();
        automation_.Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        Frame();
        automation_.Release(to);
    });
    Input("wheel NOTCHES", [this](const Words& w) { automation_.Wheel(static_cast<float>(ParseNumber(w[1]))); });
    Input("call Type.Handler [INT]", [this](const Words& w) {
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: call Type.Handler [INT]");
        Component& c = automation_.LiveComponent(w[1].substr(0, dot));
        const HandlerInfo* h = c.Type().Handler(w[1].substr(dot + 1));
        if (!h) throw CommandError(c.Type().name + " has no handler " + w[1].substr(dot + 1));
        // The two sides must agree: a handler with an argument needs three words, and one without
        // needs two.
        if ((h->arg != ArgKind::None) != (w.size() == 3))
            throw CommandError(w[1] + (w.size() == 3 ? " takes no argument" : " needs an argument"));
        // Integer accepts a wider range than int, hence the test that follows. A double holds each
        // int exactly, so the cast below loses nothing.
        long long arg = w.size() == 3 ? Integer(w[2]) : 0;
        if (arg < std::numeric_limits<int>::min() || arg > std::numeric_limits<int>::max())
            throw CommandError(w[1] + " needs an argument from " + std::to_string(std::numeric_limits<int>::min()) +
                               " to " + std::to_string(std::numeric_limits<int>::max()));
        automation_.Call(c, *h, static_cast<double>(arg));
    });
    // back is the phone's key; escape and the list's keys the desktop window's.
    Input("key back|escape|up|down|enter", [this](const Words& w) {
        // An unknown key throws before any input is queued, so no frame runs for it.
        if (w[1] == "back")
            automation_.Back();
        else if (w[1] == "escape")
            automation_.Escape();
        else if (w[1] == "up")
            automation_.Key(ListKey::Up);
        else if (w[1] == "down")
            automation_.Key(ListKey::Down);
        else if (w[1] == "enter")
            automation_.Key(ListKey::Enter);
        else
            throw CommandError("unknown key " + w[1]);
    });
    Input("type TEXT", [this](const Words& w) { automation_.Type(w[1]); });
    // The desktop window's close button.
    Input("close", [this](const Words&) {
        // CloseTaken is asked when the frame takes the input, not when the line is read, and Quit
        // is called only if it returns false.
        automation_.Queue([this] {
            if (!engine_.Host().CloseTaken()) engine_.Host().Quit();
        });
    });
    Input("select NAME INDEX", [this](const Words& w) {
        auto* d = automation_.ActiveObject(w[1]).GetComponent<Dropdown>();
        if (!d) throw CommandError("\"" + w[1] + "\" has no drop-down");
        long long index = Integer(w[2]);
        // The sign is tested first, since a negative index cast to size_t would become a huge
        // number. With 3 options, 0 to 2 are valid.
        if (index < 0 || static_cast<std::size_t>(index) >= d->Options().size())
            throw CommandError("\"" + w[1] + "\" has no option " + w[2]);
        // The callback runs later, in the frame, so it keeps a Ref and asks it again then. If the
        // Ref is empty by that time, nothing is selected and the line still succeeds.
        Ref<Dropdown> dropdown(d);
        automation_.Queue([this, dropdown, index] {
            if (Dropdown* dd = dropdown.Get())
                engine_.GetWorld().Guarded(*dd, "select", [&] { dd->SetValue(static_cast<int>(index)); });
        });
    });
    Input("slide NAME VALUE", [this](const Words& w) {
        auto* s = automation_.ActiveObject(w[1]).GetComponent<Slider>();
        if (!s) throw CommandError("\"" + w[1] + "\" has no slider");
        // The number is passed on as given; unlike the index of `select`, it is not checked
        // against any range here.
        float value = static_cast<float>(ParseNumber(w[2]));
        Ref<Slider> slider(s);
        automation_.Queue([slider, value] {
            if (slider) slider->SetValue(value);
        });
    });
    Input("net on|off", [this](const Words& w) {
        // The usage line counts on|off as one word of any spelling, so the choice is checked here.
        if (w[1] != "on" && w[1] != "off") throw CommandError("usage: net on|off");
        bool on = w[1] == "on";
        automation_.Queue([this, on] { engine_.Host().SetNetworkOverride(on); });
    });
    for (const char* name : {"pause", "resume"}) {
        Input(name, [this](const Words& w) { automation_.Pause(w[0] == "pause"); });
        // Both names share one callback, told apart by w[0]. With `said` replaced, a wrong word
        // count is answered with the pair, while `help` still lists each name by itself.
        table_.at(name).said = "pause | resume";
    }

    // State, between frames.
    State("setpref KEY INT", [this](const Words& w) {
        engine_.Prefs().SetInt(w[1], Integer(w[2]));
        // Flushing within the command ties a store that fails to write to this line of the script.
        if (!engine_.Prefs().Flush()) throw CommandError("the store did not take " + w[1]);
    });
    // The whole line, since the JSON may hold spaces.
    Add("expect QUERY... {JSON}", Kind::State).run = [this](const Words&, const std::string& line) { Expect(line); };

    // Queries.
    Query("scene", [this](const Words&) -> json { return {{"scene", engine_.CurrentScene()}}; });
    Query("obj NAME", [this](const Words& w) { return Describe(FindOne(w[1], false)); });
    Query("owner Type", [this](const Words& w) { return Describe(automation_.LiveComponent(w[1]).Owner()); });
    // Registered through Add, so that the field can write itself into the answer through a sink;
    // Query would want a finished value.
    Add("field Type.field", Kind::Query).query = [this](const Words& w, QueryAnswer& out) {
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: field Type.field");
        Component& c = automation_.LiveComponent(w[1].substr(0, dot));
        const FieldInfo* f = c.Type().Field(w[1].substr(dot + 1));
        if (!f) throw CommandError(c.Type().name + " has no field " + w[1].substr(dot + 1));
        f->dump(c, out["field"]);
    };
    Query("buttons", [this](const Words&) -> json { return {{"buttons", Buttons()}}; });
    Query("list", [this](const Words&) -> json {
        // The open drop-down list: whose it is and how far it is scrolled.
        const Pointer& p = engine_.GetPointer();
        auto list = p.OpenList();
        // No open list is an answer, not a failure, so a script can check for it with expect list
        // {"list":null}. The return also keeps OpenDropdown from being followed when there is no
        // list.
        if (!list) return {{"list", nullptr}};
        return {{"list",
                 {{"open", p.OpenDropdown()->Owner().Path()},
                  {"rows", list->count},
                  {"highlight", list->highlight},
                  {"scroll", list->scroll},
                  {"maxScroll", list->maxScroll}}}};
    });
    Query("urls", [this](const Words&) -> json { return {{"urls", engine_.Host().TakeUrls()}}; });
    Query("notice", [this](const Words&) -> json { return {{"notice", engine_.Notices().Text()}}; });
    Query("log", [this](const Words&) -> json {
        // The count of lines lost to a full buffer only when there were some, so a
        // short run reads as it always has.
        json out;
        if (const std::size_t dropped = engine_.Log().TakeDropped()) out["dropped"] = dropped;
        out["log"] = engine_.Log().TakeNew();
        return out;
    });
    Query("prefs", [this](const Words&) -> json {
        // Keys come sorted and once each: built in one pass, since a lookup per key
        // in an object that keeps its order is linear.
        const auto all = engine_.Prefs().All();
        return {{"prefs", json(json::object_t(all.begin(), all.end()))}};
    });
    Query("time", [this](const Words&) -> json { return {{"time", engine_.Now()}, {"frame", engine_.FrameCount()}}; });
    Query("app", [this](const Words&) -> json {
        auto& h = engine_.Host();
        return {{"quit", h.QuitRequested()},
                {"paused", h.Paused()},
                {"platform", h.CurrentPlatform() == Platform::Android ? "android" : "desktop"}};
    });
    Query("screenshot PATH", [this](const Words& w) { return Screenshot(w[1]); });
    Query("help", [this](const Words&) -> json {
        json lines = json::array();
        // Walks `order_` when asked, so commands added after the built-ins are listed too.
        for (const Entry* e : order_) lines.push_back(e->usage);
        return {{"help", lines}};
    });
}

json Driver::Screenshot(const std::string& path) {
    if (!canvas_) {
        // The size and content directory are read once, when the canvas is made; later screenshots
        // keep them.
        const auto& o = engine_.Options();
        canvas_ = std::make_unique<SoftwareCanvas>(o.screenWidth, o.screenHeight,
                                                   RendererOptions{.contentDir = o.contentDir}, engine_.Log());
    }
    // Tested on each call, since a canvas that could not get its surface is kept as well.
    if (!canvas_->Ok()) throw CommandError("screenshot: cannot draw without a surface");
    // Draws the engine as it stands. No frame is run, so input and time do not move on.
    canvas_->Draw(engine_);
    if (const Status saved = canvas_->SavePng(path); !saved) throw CommandError("screenshot: " + saved.Message());
    return {{"screenshot", path}};
}

Object& Driver::FindOne(const std::string& name, bool activeOnly) {
    std::vector<Object*> found;
    if (activeOnly) {
        found = engine_.GetWorld().FindAllActive(name);
    } else {
        // Inactive objects can be looked at too; an active one wins a tie of names.
        found = engine_.GetWorld().FindAllActive(name);
        if (found.empty()) {
            // The part after the last slash: "UI/Panel/Ok" gives "Ok", and a name without a slash
            // is used whole.
            std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            engine_.GetWorld().ForEachObject([&](Object& o) {
                // The slash put before the name makes whole path parts match: "Panel/Ok" finds
                // "UI/Panel/Ok" but not "UI/SubPanel/Ok". A name without a slash matches at any
                // depth.
                if (o.Name() == last && (o.Path() == name || o.Path().ends_with("/" + name) || name == last))
                    found.push_back(&o);
            });
        }
    }
    if (found.empty())
        throw CommandError(std::string("no ") + (activeOnly ? "active " : "") + "object \"" + name + "\"");
    // Several matches are refused only when an active object is demanded; otherwise the first one
    // found is used.
    if (found.size() > 1 && activeOnly)
        throw CommandError("\"" + name + "\" names " + std::to_string(found.size()) + " active objects");
    return *found.front();
}

json Driver::Describe(const Object& o) {
    Vec3 p = o.LocalPosition();
    // "active" is the object's own flag and "visible" the state through its parents, so an active
    // object under an inactive parent shows true and false. Keys of a component appear only if the
    // object has it, so expecting one on another object fails.
    json j = {
        {"name", o.Name()}, {"active", o.ActiveSelf()}, {"visible", o.ActiveInHierarchy()}, {"x", p.x}, {"y", p.y},
        {"z", p.z},         {"rot", o.LocalRotationZ()}};
    if (auto* t = o.GetComponent<Text>()) {
        j["text"] = t->text;
        if (!t->shown.empty()) j["shown"] = t->shown;
        j["fontSize"] = t->fontSize;
    }
    if (auto* img = o.GetComponent<Image>()) {
        j["image"] = img->enabled;
        j["sprite"] = img->sprite.path;
    }
    // Drop-down and slider share the key "value"; on an object with both, the slider's is written
    // last and stands.
    if (auto* d = o.GetComponent<Dropdown>()) j["value"] = d->value;
    if (auto* s = o.GetComponent<Slider>()) j["value"] = s->value;
    if (auto* a = o.GetComponent<AudioSource>()) {
        j["playing"] = a->IsPlaying();
        j["volume"] = a->volume;
    }
    return j;
}

json Driver::Buttons() {
    json list = json::array();
    for (const TapTarget& t : TapTargets(engine_)) {
        json handlers = json::array();
        // A target without bindings is still listed, with an empty array of handlers. Bindings
        // whose handler is null are left out.
        if (t.bindings)
            for (auto& bind : *t.bindings)
                if (bind.handler) handlers.push_back(bind.handler->typeName + "." + bind.handler->name);
        list.push_back({{"name", t.name}, {"path", t.path}, {"x", t.at.x}, {"y", t.at.y}, {"handlers", handlers}});
    }
    return list;
}

}  // namespace kh
