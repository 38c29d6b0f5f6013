/*
 * Steps an engine by a fixed time step under a text script, prints query answers as lines of JSON
 * and stops with status 2 at the first line that fails. Run cuts comments and splits the line, and
 * Execute passes the words to the entry that `table_` holds for the first one; `expect` alone gets
 * the whole line. An entry may have a `run`, a `query` or both: Execute prefers `run`, while
 * Expect uses only `query`. Input callbacks queue their work on the engine and call Frame
 * themselves, since Execute does not. Word counts are left to the callbacks, many of which use
 * Need.
 */
#include "engine/headless/Driver.h"

#include <cmath>
#include <csignal>
#include <iomanip>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>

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

// Splits at white space only; quotes have no meaning here, so a name with a space in it cannot be
// given as one word. A blank line gives no words.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// `n` counts the command's name too, so `frames N` needs 2. Calling this first is what lets a
// callback read w[1] and beyond.
void Need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw CommandError(std::string("usage: ") + usage);
}

double ParseNumber(const std::string& s) {
    std::size_t used = 0;
    double v = 0;
    try {
        // stod reads as far as it can and ignores the rest, so `used` tells how much was a number:
        // for "12px" it is 2 of 4 characters, and the word is refused below.
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        // stod throws both for a word with no number and for one out of range. With `used` at 0,
        // which differs from the size of any non-empty word, both end in the error below.
        used = 0;
    }
    // isfinite is needed because stod accepts "inf" and "nan" as numbers.
    if (used != s.size() || !std::isfinite(v)) throw CommandError("not a number: " + s);
    return v;
}

// Seconds for a message: up to three decimals, no trailing zeros.
std::string Seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << s;
    std::string text = out.str();
    // With three fixed decimals there is a point to stop at, so zeros of the whole part are kept:
    // 20.000 becomes "20." and then "20", and 0.250 becomes 0.25.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Gives the whole long long range. `call` and `select` test it further before they narrow the
// number.
long long Integer(const std::string& s) {
    auto v = ParseInteger(s);
    if (!v) throw CommandError("not an integer: " + s);
    return *v;
}

// A field's value as the `field` query prints it.
class JsonSink final : public FieldSink {
public:
    // The sink keeps only a reference: the json value belongs to the caller and must live longer
    // than the sink.
    explicit JsonSink(json& out) : out_(out) {}
    void Null() override { out_ = nullptr; }
    void Bool(bool v) override { out_ = v; }
    void Int(int v) override { out_ = v; }
    void Number(float v) override { out_ = v; }
    void String(const std::string& v) override { out_ = v; }
    void ObjectState(const Object& o) override { out_ = Driver::Describe(o); }
    void Array(const std::function<void(FieldSink&)>& entries) override {
        // Assigned before the list sink is built on it, so that an `entries` that writes nothing
        // still leaves an empty array.
        out_ = json::array();
        ListSink list(out_);
        entries(list);
    }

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

    private:
        JsonSink Add() {
            // Appends a null for the returned sink to overwrite. The next push_back may move the
            // entries, so that sink is good for one write and must not be stored.
            list_.push_back(nullptr);
            return JsonSink(list_.back());
        }
        json& list_;
    };
    json& out_;
};

// Whether `actual` holds everything `expected` says; an object of index keys
// checks single entries of an array.
bool Contains(const json& actual, const json& expected) {
    if (expected.is_object()) {
        if (actual.is_array()) {
            // Only the indexes named are looked at: {"0": 4} matches [4, 5, 6], while {"3": 6}
            // fails, being past the end. Keys that are negative or not integers fail too, and an
            // empty object matches any array.
            for (auto& [key, value] : expected.items()) {
                auto i = ParseInteger(key);
                if (!i || *i < 0 || static_cast<std::size_t>(*i) >= actual.size() ||
                    !Contains(actual[static_cast<std::size_t>(*i)], value))
                    return false;
            }
            return true;
        }
        if (!actual.is_object()) return false;
        // Further keys in `actual` do no harm. contains guards the [] after it, which on a const
        // json needs a key that exists.
        for (auto& [key, value] : expected.items())
            if (!actual.contains(key) || !Contains(actual[key], value)) return false;
        return true;
    }
    // Allows 0.001 up to an expected size of 1, and a thousandth of the expected value above it:
    // 2000 accepts 1998 to 2002. This lets a script write rounded numbers for floats.
    if (expected.is_number() && actual.is_number())
        return std::abs(expected.get<double>() - actual.get<double>()) <=
               1e-3 * std::max(1.0, std::abs(expected.get<double>()));
    // Strings, booleans, null and whole arrays must be equal. Numbers inside an expected array get
    // no tolerance; an object of index keys does give them one.
    return actual == expected;
}

}  // namespace

// `dt` is kept as the step of each frame, and `wait` also uses it to turn seconds into frames.
// Registering the built-ins here means that later commands cannot take their names.
Driver::Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err)
    : engine_(engine), dt_(dt), out_(out), err_(err) {
    RegisterBuiltIns();
}

// The name is the usage line up to its first space, or all of it, as with "help". The caller sets
// `run` or `query` on the returned entry.
Driver::Entry& Driver::Add(std::string usage) {
    std::string name = usage.substr(0, usage.find(' '));
    auto [it, added] = table_.try_emplace(name);
    if (!added) throw ProgrammerError("driver command " + name + " is registered twice");
    it->second.usage = std::move(usage);
    // Pointing into the map is sound because std::map does not move its nodes when others are
    // added.
    order_.push_back(&it->second);
    return it->second;
}

// Passes on the words after the name, however many there are; checking their number is up to
// `run`. No frame follows.
void Driver::AddCommand(std::string usage, std::function<void(const Args&)> run) {
    Add(std::move(usage)).run = [run = std::move(run)](const Words& w) { run(Args(w.begin() + 1, w.end())); };
}

void Driver::AddQuery(std::string usage, std::function<std::string(const Args&)> run) {
    Add(std::move(usage)).query = [run = std::move(run)](const Words& w) {
        // The extension answers with JSON text. It is parsed here so that printing and `expect`
        // both work on a value; text that is not JSON throws and fails the line.
        return json::parse(run(Args(w.begin() + 1, w.end())));
    };
}

void Driver::AddInput(std::string usage, std::function<void(const Args&)> queue) {
    Add(std::move(usage)).run = [this, queue = std::move(queue)](const Words& w) {
        // Queued before the frame, so that this very frame takes the input.
        queue(Args(w.begin() + 1, w.end()));
        Frame();
    };
}

void Driver::AddQueryAndInput(std::string usage, std::function<std::string(const Args&)> query,
                              std::function<void(const Args&)> queue) {
    Entry& e = Add(std::move(usage));
    e.query = [query = std::move(query)](const Words& w) { return json::parse(query(Args(w.begin() + 1, w.end()))); };
    // `q` is a copy of the query, so e.query has to be set before this line.
    e.run = [this, q = e.query, queue = std::move(queue)](const Words& w) {
        // Execute prefers `run` when an entry has both functions, so the bare form, with nothing
        // but the name, has to be answered here. It runs no frame.
        if (w.size() == 1) {
            out_ << q(w).dump() << '\n';
            out_.flush();
            return;
        }
        queue(Args(w.begin() + 1, w.end()));
        Frame();
    };
}

int Driver::Run(std::istream& script) {
    // Past a file-size limit a write then fails, and is reported, rather than ending
    // the run unannounced.
    std::signal(SIGXFSZ, SIG_IGN);
    // Commands and queries between frames reach the game through its engine.
    CurrentEngine scope(engine_);
    std::string line;
    // The number goes up for blank and comment lines as well, since `continue` still passes
    // through the increment, so an error names the line as it stands in the script.
    for (int number = 1; std::getline(script, line); ++number) {
        // A # cuts the line wherever it stands, even within the JSON of an `expect`, so no word or
        // JSON value can hold one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = SplitWords(line);
        if (words.empty()) continue;
        try {
            Execute(words, line);
        } catch (const std::exception& e) {
            // Sends out the answers so far before the error, which keeps their order when both
            // streams share a terminal.
            out_.flush();
            err_ << "error: line " << number << ": " << e.what() << std::endl;
            return 2;
        }
    }
    out_.flush();
    return 0;
}

// Each frame advances the engine by the same step, so a script's timing is counted in frames and
// not in real time.
void Driver::Frame() {
    engine_.Frame(dt_);
}

void Driver::Execute(const Words& w, const std::string& line) {
    // Comes before the lookup because `run` receives only the split words. The table's entry for
    // `expect` has neither function, so it must not get as far as the calls below.
    if (w[0] == "expect") return Expect(line);
    auto it = table_.find(w[0]);
    if (it == table_.end()) throw CommandError("unknown command \"" + w[0] + "\"");
    const Entry& entry = it->second;
    // Tested first for entries that have both functions: their `run` decides from the number of
    // words whether to answer or to queue input.
    if (entry.run) return entry.run(w);
    out_ << entry.query(w).dump() << '\n';
    out_.flush();
}

// expect QUERY... {JSON}: the query's answer must contain the JSON.
void Driver::Expect(const std::string& line) {
    // Everything from the first brace on is JSON, and what precedes it is the query: `expect time
    // {"frame":3}` gives the words expect, time and the value {"frame":3}. A query word cannot
    // contain a brace.
    auto brace = line.find('{');
    if (brace == std::string::npos) throw CommandError("usage: expect QUERY... {JSON}");
    // As deep as a scene file may nest, and no deeper: it is parsed and printed.
    if (const int depth = SceneLimits{}.MaxJsonDepth(); !JsonNestingWithin(std::string_view(line).substr(brace), depth))
        throw CommandError("expect: the expected value nests deeper than " + std::to_string(depth) + " levels");
    // The `false` makes the parser return a discarded value instead of throwing, so the message
    // can name `expect`.
    json expected = json::parse(line.substr(brace), nullptr, false);
    if (expected.is_discarded()) throw CommandError("expect: the expected value is not JSON");
    auto query = SplitWords(line.substr(0, brace));
    // Removes `expect` itself; the query then sees its words as if it stood alone on the line, and
    // its own Need counts them rightly.
    query.erase(query.begin());
    auto it = query.empty() ? table_.end() : table_.find(query[0]);
    // Covers three cases: no words before the brace, an unknown name, and a command that has no
    // answer to check, such as `tap`.
    if (it == table_.end() || !it->second.query) throw CommandError("expect: no query given");
    json actual = it->second.query(query);
    if (!Contains(actual, expected)) throw CommandError("expected " + expected.dump() + ", got " + actual.dump());
}

// Each callback captures `this`, so the driver must stay at its address. Those that queue input
// check their words first, so that a malformed line changes nothing in the game.
void Driver::RegisterBuiltIns() {
    // Time.
    const std::string most = std::to_string(kMaxFrames);
    Add("frames N  (N <= " + most + ")").run = [this, most](const Words& w) {
        Need(w, 2, "frames N");
        long long n = Integer(w[1]);
        if (n < 0) throw CommandError("frames N needs N >= 0");
        if (n > kMaxFrames) throw CommandError("frames N needs N <= " + most);
        // Zero is allowed and runs no frame.
        for (long long i = 0; i < n; ++i) Frame();
    };
    Add("wait S  (at most " + most + " frames)").run = [this, most](const Words& w) {
        Need(w, 2, "wait S");
        double s = ParseNumber(w[1]);
        if (s < 0) throw CommandError("wait S needs S >= 0");
        // Divided by the step because the limit is a number of frames: with a step of 0.05, `wait
        // 2` is about 40 of them.
        if (s / dt_ > static_cast<double>(kMaxFrames))
            throw CommandError("wait S needs S <= " + Seconds(static_cast<double>(kMaxFrames) * dt_) + " (" + most +
                               " frames)");
        // The small margin keeps rounding in the clock from costing an extra frame. For `wait 1`
        // from time 0, a clock at 0.9999999999 already counts as there, since the loop ends at
        // 0.999999999.
        double until = engine_.Now() + s - 1e-9;
        // Counted as well, in case the clock stops advancing by so small a step.
        for (long long i = 0; engine_.Now() < until; ++i) {
            if (i > 2 * kMaxFrames) throw CommandError("wait S: the clock does not advance");
            Frame();
        }
    };

    // Input: each runs one frame with its input in that frame's input phase.
    Add("tap NAME").run = [this](const Words& w) {
        Need(w, 2, "tap NAME");
        Object& o = FindOne(w[1], true);
        auto* b = o.GetComponent<Button>();
        if (!b) throw CommandError("\"" + w[1] + "\" has no button");
        // The click runs later, in the frame's input phase, so the callback holds a Ref and tests
        // it then; when it is empty, nothing runs and the line still succeeds.
        Ref<Button> button(b);
        engine_.QueueInput([button] {
            if (button) RunBindings(button->onClick);
        });
        Frame();
    };
    Add("click X Y").run = [this](const Words& w) {
        Need(w, 3, "click X Y");
        // Both numbers are parsed before anything is queued, so a bad one stops the script without
        // touching the pointer.
        float x = static_cast<float>(ParseNumber(w[1])), y = static_cast<float>(ParseNumber(w[2]));
        // As a finger would: an ad cover, a banner or an open list comes first.
        engine_.QueueInput([this, x, y] { engine_.GetPointer().Tap({x, y}); });
        Frame();
    };
    Add("drag X0 Y0 X1 Y1").run = [this](const Words& w) {
        Need(w, 5, "drag X0 Y0 X1 Y1");
        Vec2 from{static_cast<float>(ParseNumber(w[1])), static_cast<float>(ParseNumber(w[2]))};
        Vec2 to{static_cast<float>(ParseNumber(w[3])), static_cast<float>(ParseNumber(w[4]))};
        // Pressed, moved and lifted over three frames, as a finger would.
        engine_.QueueInput([this, from] { engine_.GetPointer().Press(from); });
        // Each step of the drag gets a frame of its own, so the game sees the pointer down, then
        // halfway, then lifted. Queued together, all three would be waiting for the same frame.
        Frame();
        const Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        engine_.QueueInput([this, mid] { engine_.GetPointer().Move(mid); });
        Frame();
        engine_.QueueInput([this, to] { engine_.GetPointer().Release(to); });
        Frame();
    };
    Add("wheel NOTCHES").run = [this](const Words& w) {
        Need(w, 2, "wheel NOTCHES");
        float notches = static_cast<float>(ParseNumber(w[1]));
        engine_.QueueInput([this, notches] { engine_.GetPointer().Wheel(notches); });
        Frame();
    };
    Add("call Type.Handler [INT]").run = [this](const Words& w) {
        // Need takes a single exact count, so the two sizes allowed here are tested by hand.
        if (w.size() != 2 && w.size() != 3) throw CommandError("usage: call Type.Handler [INT]");
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: call Type.Handler [INT]");
        Component& c = FindComponent(w[1].substr(0, dot));
        const HandlerInfo* h = c.Type().Handler(w[1].substr(dot + 1));
        if (!h) throw CommandError(c.Type().name + " has no handler " + w[1].substr(dot + 1));
        // True when the handler's wish for an argument and the presence of a third word disagree,
        // in either direction.
        if ((h->arg != ArgKind::None) != (w.size() == 3))
            throw CommandError(w[1] + (w.size() == 3 ? " takes no argument" : " needs an argument"));
        long long arg = w.size() == 3 ? Integer(w[2]) : 0;
        // Integer allows more than an int holds, so larger values are refused here and not cut
        // down later. The cast to double below keeps each int exact.
        if (arg < std::numeric_limits<int>::min() || arg > std::numeric_limits<int>::max())
            throw CommandError(w[1] + " needs an argument from " + std::to_string(std::numeric_limits<int>::min()) +
                               " to " + std::to_string(std::numeric_limits<int>::max()));
        Ref<Component> target(&c);
        // The name and argument are settled by now, so mistakes in the line fail at once; only the
        // call itself waits for the frame. It is skipped if the Ref has become empty.
        engine_.QueueInput([this, target, h, arg] {
            if (Component* t = target.Get())
                engine_.GetWorld().Guarded(*t, h->name, [&] { h->call(*t, static_cast<double>(arg)); });
        });
        Frame();
    };
    Add("key back").run = [this](const Words& w) {
        Need(w, 2, "key back");
        if (w[1] != "back") throw CommandError("unknown key " + w[1]);
        engine_.QueueInput([this] { engine_.PressBack(); });
        Frame();
    };
    Add("select NAME INDEX").run = [this](const Words& w) {
        Need(w, 3, "select NAME INDEX");
        Object& o = FindOne(w[1], true);
        auto* d = o.GetComponent<Dropdown>();
        if (!d) throw CommandError("\"" + w[1] + "\" has no drop-down");
        long long index = Integer(w[2]);
        // The first test also protects the second, where a negative index would turn into a huge
        // size_t. For 4 options the range is 0 to 3.
        if (index < 0 || static_cast<std::size_t>(index) >= d->Options().size())
            throw CommandError("\"" + w[1] + "\" has no option " + w[2]);
        Ref<Dropdown> dropdown(d);
        // Looks the component up again through the Ref, as the frame runs after this callback has
        // been queued. Guarded gets the component and a label along with the call.
        engine_.QueueInput([this, dropdown, index] {
            if (Dropdown* dd = dropdown.Get())
                engine_.GetWorld().Guarded(*dd, "select", [&] { dd->SetValue(static_cast<int>(index)); });
        });
        Frame();
    };
    Add("slide NAME VALUE").run = [this](const Words& w) {
        Need(w, 3, "slide NAME VALUE");
        Object& o = FindOne(w[1], true);
        auto* s = o.GetComponent<Slider>();
        if (!s) throw CommandError("\"" + w[1] + "\" has no slider");
        // Checked only for being a finite number; no slider range is applied here.
        float value = static_cast<float>(ParseNumber(w[2]));
        Ref<Slider> slider(s);
        engine_.QueueInput([slider, value] {
            if (slider) slider->SetValue(value);
        });
        Frame();
    };
    Add("net on|off").run = [this](const Words& w) {
        Need(w, 2, "net on|off");
        if (w[1] != "on" && w[1] != "off") throw CommandError("usage: net on|off");
        bool on = w[1] == "on";
        engine_.QueueInput([this, on] { engine_.Host().SetNetworkOverride(on); });
        Frame();
    };
    for (const char* name : {"pause", "resume"}) {
        // One callback serves both names and reads from w[0] which of them was typed.
        Add(name).run = [this](const Words& w) {
            Need(w, 1, "pause | resume");
            bool paused = w[0] == "pause";
            engine_.QueueInput([this, paused] { engine_.SetPaused(paused); });
            Frame();
        };
    }

    // State, between frames.
    Add("setpref KEY INT").run = [this](const Words& w) {
        Need(w, 3, "setpref KEY INT");
        engine_.Prefs().SetInt(w[1], Integer(w[2]));
        // The flush is part of the command, so a store that fails to write is reported on this
        // line and not later.
        if (!engine_.Prefs().Flush()) throw CommandError("the store did not take " + w[1]);
    };
    // Registered without `run` or `query`, so that `help` lists it and no other command can take
    // the name.
    Add("expect QUERY... {JSON}");  // run by Execute, which needs the whole line

    // Queries.
    Add("scene").query = [this](const Words& w) -> json {
        Need(w, 1, "scene");
        return {{"scene", engine_.CurrentScene()}};
    };
    Add("obj NAME").query = [this](const Words& w) {
        Need(w, 2, "obj NAME");
        // Passing false lets the query find inactive objects, which `tap`, `select` and `slide`
        // refuse.
        return Describe(FindOne(w[1], false));
    };
    Add("owner Type").query = [this](const Words& w) {
        Need(w, 2, "owner Type");
        return Describe(FindComponent(w[1]).Owner());
    };
    Add("field Type.field").query = [this](const Words& w) -> json {
        Need(w, 2, "field Type.field");
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: field Type.field");
        Component& c = FindComponent(w[1].substr(0, dot));
        const FieldInfo* f = c.Type().Field(w[1].substr(dot + 1));
        if (!f) throw CommandError(c.Type().name + " has no field " + w[1].substr(dot + 1));
        // The field writes through a sink, so a local value collects it first; it stays null if
        // nothing is written.
        json value;
        JsonSink sink(value);
        f->dump(c, sink);
        return {{"field", value}};
    };
    Add("buttons").query = [this](const Words&) -> json { return {{"buttons", Buttons()}}; };
    Add("list").query = [this](const Words& w) -> json {
        // The open drop-down list: whose it is and how far it is scrolled.
        Need(w, 1, "list");
        const Pointer& p = engine_.GetPointer();
        auto list = p.OpenList();
        // A closed list answers null under the same key, so scripts can expect it. It also returns
        // before OpenDropdown is followed.
        if (!list) return {{"list", nullptr}};
        return {{"list",
                 {{"open", p.OpenDropdown()->Owner().Path()},
                  {"rows", list->count},
                  {"scroll", list->scroll},
                  {"maxScroll", list->maxScroll}}}};
    };
    Add("urls").query = [this](const Words&) -> json { return {{"urls", engine_.Host().TakeUrls()}}; };
    Add("log").query = [this](const Words&) -> json { return {{"log", engine_.Log().TakeNew()}}; };
    Add("prefs").query = [this](const Words&) -> json {
        // Keys come sorted and once each: built in one pass, since a lookup per key
        // in an object that keeps its order is linear.
        const auto all = engine_.Prefs().All();
        return {{"prefs", json(json::object_t(all.begin(), all.end()))}};
    };
    Add("time").query = [this](const Words&) -> json {
        return {{"time", engine_.Now()}, {"frame", engine_.FrameCount()}};
    };
    Add("app").query = [this](const Words&) -> json {
        auto& h = engine_.Host();
        return {{"quit", h.QuitRequested()},
                {"paused", h.Paused()},
                {"platform", h.CurrentPlatform() == Platform::Android ? "android" : "desktop"}};
    };
    Add("screenshot PATH").query = [this](const Words& w) {
        Need(w, 2, "screenshot PATH");
        return Screenshot(w[1]);
    };
    Add("help").query = [this](const Words&) -> json {
        json lines = json::array();
        // Read at the time of asking, so commands registered after the built-ins appear as well,
        // in the order they were added.
        for (const Entry* e : order_) lines.push_back(e->usage);
        return {{"help", lines}};
    };
}

json Driver::Screenshot(const std::string& path) {
    // Made once; its size and content directory are those the options held at the first
    // screenshot.
    if (!canvas_) {
        const auto& o = engine_.Options();
        canvas_ = std::make_unique<SoftwareCanvas>(o.screenWidth, o.screenHeight,
                                                   RendererOptions{.contentDir = o.contentDir}, engine_.Log());
    }
    // Checked every time, because a canvas without a surface is kept too.
    if (!canvas_->Ok()) throw CommandError("screenshot: cannot draw without a surface");
    // Draws the present state without running a frame, so a screenshot does not move the game on.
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
            // Takes what follows the last slash, or the whole name if there is none, for a cheap
            // comparison before any path is looked at.
            std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            engine_.GetWorld().ForEachObject([&](Object& o) {
                // A partial path has to match whole parts from the end: "Menu/Play" fits
                // "Root/Menu/Play" but not "Root/SubMenu/Play". The last test lets a bare name
                // match at any depth.
                if (o.Name() == last && (o.Path() == name || o.Path().ends_with("/" + name) || name == last))
                    found.push_back(&o);
            });
        }
    }
    if (found.empty())
        throw CommandError(std::string("no ") + (activeOnly ? "active " : "") + "object \"" + name + "\"");
    // Input must not go to one of several namesakes by chance, so an ambiguous active name is
    // refused. A query takes the first match instead.
    if (found.size() > 1 && activeOnly)
        throw CommandError("\"" + name + "\" names " + std::to_string(found.size()) + " active objects");
    return *found.front();
}

// Tells a name that is no registered type from a type with no component found in the world, so the
// message shows whether the spelling or the scene is the problem.
Component& Driver::FindComponent(const std::string& typeName) {
    if (!engine_.Types().Find(typeName)) throw CommandError("unknown component type " + typeName);
    Component* c = engine_.GetWorld().FindComponentByType(typeName);
    if (!c) throw CommandError("no live " + typeName);
    return *c;
}

json Driver::Describe(const Object& o) {
    Vec3 p = o.LocalPosition();
    // "active" is the object's own setting, "visible" counts its parents too. Component keys are
    // added below only where the component exists, so a script can expect them only on such
    // objects.
    json j = {
        {"name", o.Name()}, {"active", o.ActiveSelf()}, {"visible", o.ActiveInHierarchy()}, {"x", p.x}, {"y", p.y},
        {"z", p.z},         {"rot", o.LocalRotationZ()}};
    if (auto* t = o.GetComponent<Text>()) {
        j["text"] = t->text;
        j["fontSize"] = t->fontSize;
    }
    if (auto* img = o.GetComponent<Image>()) {
        j["image"] = img->enabled;
        j["sprite"] = img->sprite.path;
    }
    // Both this and the next line write "value"; with both components present, the slider's
    // replaces the drop-down's.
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
        // The pointer may be null, and the target is then listed with an empty array. Bindings
        // without a handler are skipped.
        if (t.bindings)
            for (auto& bind : *t.bindings)
                if (bind.handler) handlers.push_back(bind.handler->typeName + "." + bind.handler->name);
        list.push_back({{"name", t.name}, {"path", t.path}, {"x", t.at.x}, {"y", t.at.y}, {"handlers", handlers}});
    }
    return list;
}

}  // namespace kh
