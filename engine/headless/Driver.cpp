#include "engine/headless/Driver.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/HitTest.h"
#include "engine/SqlitePrefStore.h"
#include "platform/Audio.h"
#include "platform/Ui.h"

namespace kh {

namespace {

using json = nlohmann::ordered_json;

// A failed command: the driver prints it with the line number and exits 2.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void Need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw CommandError(std::string("usage: ") + usage);
}

double ParseNumber(const std::string& s) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != s.size() || !std::isfinite(v)) throw CommandError("not a number: " + s);
    return v;
}

long long ParseInteger(const std::string& s) {
    std::size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != s.size()) throw CommandError("not an integer: " + s);
    return v;
}

json ColorJson(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Whether `actual` holds everything `expected` says; an object of index keys
// checks single entries of an array.
bool Contains(const json& actual, const json& expected) {
    if (expected.is_object()) {
        if (actual.is_array()) {
            for (auto& [key, value] : expected.items()) {
                std::size_t i = 0;
                try {
                    i = std::stoul(key);
                } catch (const std::exception&) {
                    return false;
                }
                if (i >= actual.size() || !Contains(actual[i], value)) return false;
            }
            return true;
        }
        if (!actual.is_object()) return false;
        for (auto& [key, value] : expected.items())
            if (!actual.contains(key) || !Contains(actual[key], value)) return false;
        return true;
    }
    if (expected.is_number() && actual.is_number())
        return std::abs(expected.get<double>() - actual.get<double>()) <= 1e-3 * std::max(1.0, std::abs(expected.get<double>()));
    return actual == expected;
}

}  // namespace

Driver::Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err)
    : engine_(engine), dt_(dt), out_(out), err_(err) {}

void Driver::AddCommand(std::string name, std::function<void(const Args&)> run) { commands_[std::move(name)] = std::move(run); }
void Driver::AddQuery(std::string name, std::function<std::string(const Args&)> run) { queries_[std::move(name)] = std::move(run); }
void Driver::AddInput(std::string name, std::function<void(const Args&)> queue) { inputs_[std::move(name)] = std::move(queue); }

int Driver::Run(std::istream& script) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = Words(line);
        if (words.empty()) continue;
        try {
            Execute(words, line);
        } catch (const std::exception& e) {
            out_.flush();
            err_ << "error: line " << number << ": " << e.what() << std::endl;
            return 2;
        }
    }
    out_.flush();
    return 0;
}

void Driver::Frame() { engine_.Frame(dt_); }

bool Driver::IsQuery(const std::string& w) const {
    static const char* const builtIn[] = {"scene", "obj",  "field", "owner", "buttons", "urls", "log",
                                          "prefs", "fade", "time",  "app",   "ads",     "screenshot", "list"};
    for (const char* q : builtIn)
        if (w == q) return true;
    return queries_.contains(w);
}

void Driver::Execute(const std::vector<std::string>& w, const std::string& line) {
    const std::string& cmd = w[0];
    if (cmd == "frames") {
        Need(w, 2, "frames N");
        long long n = ParseInteger(w[1]);
        if (n < 0) throw CommandError("frames N needs N >= 0");
        for (long long i = 0; i < n; ++i) Frame();
    } else if (cmd == "wait") {
        Need(w, 2, "wait S");
        double s = ParseNumber(w[1]);
        if (s < 0) throw CommandError("wait S needs S >= 0");
        double until = engine_.Now() + s - 1e-9;
        while (engine_.Now() < until) Frame();
    } else if (cmd == "tap") {
        Need(w, 2, "tap NAME");
        Object& o = FindOne(w[1], true);
        auto* b = o.GetComponent<Button>();
        if (!b) throw CommandError("\"" + w[1] + "\" has no button");
        Ref<Button> button(b);
        engine_.QueueInput([button] {
            if (button) RunBindings(button->onClick);
        });
        Frame();
    } else if (cmd == "click") {
        Need(w, 3, "click X Y");
        float x = static_cast<float>(ParseNumber(w[1])), y = static_cast<float>(ParseNumber(w[2]));
        // As a finger would: an ad cover, a banner or an open list comes first.
        engine_.QueueInput([this, x, y] { engine_.GetPointer().Tap({x, y}); });
        Frame();
    } else if (cmd == "drag") {
        Need(w, 5, "drag X0 Y0 X1 Y1");
        Vec2 from{static_cast<float>(ParseNumber(w[1])), static_cast<float>(ParseNumber(w[2]))};
        Vec2 to{static_cast<float>(ParseNumber(w[3])), static_cast<float>(ParseNumber(w[4]))};
        // Pressed, moved and lifted over three frames, as a finger would.
        engine_.QueueInput([this, from] { engine_.GetPointer().Press(from); });
        Frame();
        const Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        engine_.QueueInput([this, mid] { engine_.GetPointer().Move(mid); });
        Frame();
        engine_.QueueInput([this, to] { engine_.GetPointer().Release(to); });
        Frame();
    } else if (cmd == "wheel") {
        Need(w, 2, "wheel NOTCHES");
        float notches = static_cast<float>(ParseNumber(w[1]));
        engine_.QueueInput([this, notches] { engine_.GetPointer().Wheel(notches); });
        Frame();
    } else if (cmd == "call") {
        if (w.size() != 2 && w.size() != 3) throw CommandError("usage: call Type.Handler [INT]");
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: call Type.Handler [INT]");
        Component& c = FindComponent(w[1].substr(0, dot));
        const HandlerInfo* h = c.Type().Handler(w[1].substr(dot + 1));
        if (!h) throw CommandError(c.Type().name + " has no handler " + w[1].substr(dot + 1));
        if ((h->arg != ArgKind::None) != (w.size() == 3)) throw CommandError(w[1] + (w.size() == 3 ? " takes no argument" : " needs an argument"));
        double arg = w.size() == 3 ? static_cast<double>(ParseInteger(w[2])) : 0.0;
        Ref<Component> target(&c);
        engine_.QueueInput([this, target, h, arg] {
            if (Component* t = target.Get()) engine_.GetWorld().Guarded(*t, h->name, [&] { h->call(*t, arg); });
        });
        Frame();
    } else if (cmd == "slide") {
        Need(w, 3, "slide NAME VALUE");
        Object& o = FindOne(w[1], true);
        auto* s = o.GetComponent<Slider>();
        if (!s) throw CommandError("\"" + w[1] + "\" has no slider");
        float value = static_cast<float>(ParseNumber(w[2]));
        Ref<Slider> slider(s);
        engine_.QueueInput([slider, value] {
            if (slider) slider->SetValue(value);
        });
        Frame();
    } else if (cmd == "key") {
        Need(w, 2, "key back");
        if (w[1] != "back") throw CommandError("unknown key " + w[1]);
        engine_.QueueInput([this] { engine_.PressBack(); });
        Frame();
    } else if (cmd == "net") {
        Need(w, 2, "net on|off");
        if (w[1] != "on" && w[1] != "off") throw CommandError("usage: net on|off");
        bool on = w[1] == "on";
        engine_.QueueInput([this, on] { engine_.Host().SetNetworkOverride(on); });
        Frame();
    } else if (cmd == "pause" || cmd == "resume") {
        Need(w, 1, "pause | resume");
        bool paused = cmd == "pause";
        engine_.QueueInput([this, paused] { engine_.SetPaused(paused); });
        Frame();
    } else if (cmd == "select") {
        Need(w, 3, "select NAME INDEX");
        Object& o = FindOne(w[1], true);
        auto* d = o.GetComponent<Dropdown>();
        if (!d) throw CommandError("\"" + w[1] + "\" has no drop-down");
        long long index = ParseInteger(w[2]);
        if (index < 0 || static_cast<std::size_t>(index) >= d->Options().size())
            throw CommandError("\"" + w[1] + "\" has no option " + w[2]);
        Ref<Dropdown> dropdown(d);
        engine_.QueueInput([this, dropdown, index] {
            if (Dropdown* dd = dropdown.Get())
                engine_.GetWorld().Guarded(*dd, "select", [&] { dd->SetValue(static_cast<int>(index)); });
        });
        Frame();
    } else if ((cmd == "ads" && w.size() > 1) || cmd == "video") {
        AdsCommand(w);
        Frame();
    } else if (cmd == "setpref") {
        Need(w, 3, "setpref KEY INT");
        engine_.Prefs().SetInt(w[1], ParseInteger(w[2]));
        if (!engine_.Prefs().Flush()) throw CommandError("the store did not take " + w[1]);
    } else if (cmd == "expect") {
        // expect QUERY... {JSON}: the query's answer must contain the JSON.
        auto brace = line.find('{');
        if (brace == std::string::npos) throw CommandError("usage: expect QUERY... {JSON}");
        json expected = json::parse(line.substr(brace), nullptr, false);
        if (expected.is_discarded()) throw CommandError("expect: the expected value is not JSON");
        auto query = Words(line.substr(0, brace));
        query.erase(query.begin());
        if (query.empty() || !IsQuery(query[0])) throw CommandError("expect: no query given");
        json actual = Query(query);
        if (!Contains(actual, expected)) throw CommandError("expected " + expected.dump() + ", got " + actual.dump());
    } else if (inputs_.contains(cmd)) {
        inputs_[cmd](Args(w.begin() + 1, w.end()));
        Frame();
    } else if (commands_.contains(cmd)) {
        try {
            commands_[cmd](Args(w.begin() + 1, w.end()));
        } catch (const std::invalid_argument& e) {
            throw CommandError(e.what());
        }
    } else if (IsQuery(cmd)) {
        out_ << Query(w).dump() << '\n';
        out_.flush();
    } else {
        throw CommandError("unknown command \"" + cmd + "\"");
    }
}

json Driver::Query(const std::vector<std::string>& w) {
    const std::string& q = w[0];
    if (queries_.contains(q)) {
        std::string text;
        try {
            text = queries_[q](Args(w.begin() + 1, w.end()));
        } catch (const std::invalid_argument& e) {
            throw CommandError(e.what());
        }
        return json::parse(text);
    }
    if (q == "scene") {
        Need(w, 1, "scene");
        return {{"scene", engine_.CurrentScene()}};
    }
    if (q == "obj") {
        Need(w, 2, "obj NAME");
        return Describe(FindOne(w[1], false));
    }
    if (q == "owner") {
        Need(w, 2, "owner Type");
        return Describe(FindComponent(w[1]).Owner());
    }
    if (q == "field") {
        Need(w, 2, "field Type.field");
        auto dot = w[1].find('.');
        if (dot == std::string::npos) throw CommandError("usage: field Type.field");
        Component& c = FindComponent(w[1].substr(0, dot));
        const FieldInfo* f = c.Type().Field(w[1].substr(dot + 1));
        if (!f) throw CommandError(c.Type().name + " has no field " + w[1].substr(dot + 1));
        return {{"field", FieldValue(c, *f)}};
    }
    if (q == "buttons") return {{"buttons", Buttons()}};
    if (q == "urls") return {{"urls", engine_.Host().TakeUrls()}};
    if (q == "log") return {{"log", engine_.Log().TakeNew()}};
    if (q == "prefs") {
        json all = json::object();
        for (auto& [k, v] : engine_.Prefs().All()) all[k] = v;
        return {{"prefs", all}};
    }
    if (q == "fade") {
        const auto& draws = engine_.GuiDraws();
        return {{"fading", !draws.empty()}, {"alpha", draws.empty() ? 0.0f : draws.back().color.a}};
    }
    if (q == "ads") {
        Need(w, 1, "ads");
        return {{"ads", AdEvents()}};
    }
    if (q == "list") {
        // The open drop-down list: whose it is and how far it is scrolled.
        Need(w, 1, "list");
        const Pointer& p = engine_.GetPointer();
        auto list = p.OpenList();
        if (!list) return {{"list", nullptr}};
        return {{"list",
                 {{"open", p.OpenDropdown()->Owner().Path()}, {"rows", list->count}, {"scroll", list->scroll},
                  {"maxScroll", list->maxScroll}}}};
    }
    if (q == "time") return {{"time", engine_.Now()}, {"frame", engine_.FrameCount()}};
    if (q == "app") {
        auto& h = engine_.Host();
        return {{"quit", h.QuitRequested()}, {"paused", h.Paused()},
                {"platform", h.CurrentPlatform() == Platform::Android ? "android" : "desktop"}};
    }
    if (q == "screenshot") {
        Need(w, 2, "screenshot PATH");
        if (!canvas_) {
            const auto& o = engine_.Options();
            canvas_ = std::make_unique<SoftwareCanvas>(o.screenWidth, o.screenHeight, RendererOptions{.contentDir = o.contentDir},
                                                       engine_.Log());
        }
        if (!canvas_->Ok()) throw CommandError("screenshot: cannot draw without a surface");
        canvas_->Draw(engine_);
        std::string why;
        if (!canvas_->SavePng(w[1], why)) throw CommandError("screenshot: " + why);
        return {{"screenshot", w[1]}};
    }
    throw CommandError("unknown query \"" + q + "\"");
}

Object& Driver::FindOne(const std::string& name, bool activeOnly) {
    std::vector<Object*> found;
    if (activeOnly) {
        found = engine_.GetWorld().FindAllActive(name);
    } else {
        // Inactive objects can be looked at too; an active one wins a tie of names.
        found = engine_.GetWorld().FindAllActive(name);
        if (found.empty()) {
            std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            engine_.GetWorld().ForEachObject([&](Object& o) {
                if (o.Name() == last && (o.Path() == name || o.Path().ends_with("/" + name) || name == last)) found.push_back(&o);
            });
        }
    }
    if (found.empty()) throw CommandError(std::string("no ") + (activeOnly ? "active " : "") + "object \"" + name + "\"");
    if (found.size() > 1 && activeOnly) throw CommandError("\"" + name + "\" names " + std::to_string(found.size()) + " active objects");
    return *found.front();
}

Component& Driver::FindComponent(const std::string& typeName) {
    if (!engine_.Types().Find(typeName)) throw CommandError("unknown component type " + typeName);
    Component* c = engine_.GetWorld().FindComponentByType(typeName);
    if (!c) throw CommandError("no live " + typeName);
    return *c;
}

json Driver::Describe(const Object& o) {
    Vec3 p = o.LocalPosition();
    json j = {{"name", o.Name()}, {"active", o.ActiveSelf()}, {"visible", o.ActiveInHierarchy()},
              {"x", p.x}, {"y", p.y}, {"z", p.z}, {"rot", o.LocalRotationZ()}};
    if (auto* t = o.GetComponent<Text>()) {
        j["text"] = t->text;
        j["fontSize"] = t->fontSize;
    }
    if (auto* img = o.GetComponent<Image>()) {
        j["image"] = img->enabled;
        j["sprite"] = img->sprite.path;
    }
    if (auto* d = o.GetComponent<Dropdown>()) j["value"] = d->value;
    if (auto* s = o.GetComponent<Slider>()) j["value"] = s->value;
    if (auto* a = o.GetComponent<AudioSource>()) {
        j["playing"] = a->IsPlaying();
        j["volume"] = a->volume;
    }
    return j;
}

json Driver::FieldValue(Component& c, const FieldInfo& f) {
    void* at = f.address ? f.address(c) : nullptr;
    switch (f.kind) {
        case FieldKind::Bool: return *static_cast<bool*>(at);
        case FieldKind::Int: return *static_cast<int*>(at);
        case FieldKind::Float: return *static_cast<float*>(at);
        case FieldKind::String: return *static_cast<std::string*>(at);
        case FieldKind::Color: return ColorJson(*static_cast<Color*>(at));
        case FieldKind::Vec2: return json::array({static_cast<Vec2*>(at)->x, static_cast<Vec2*>(at)->y});
        case FieldKind::BoolList: {
            json a = json::array();
            for (bool b : *static_cast<std::vector<bool>*>(at)) a.push_back(b);
            return a;
        }
        case FieldKind::IntList: return *static_cast<std::vector<int>*>(at);
        case FieldKind::FloatList: return *static_cast<std::vector<float>*>(at);
        case FieldKind::StringList: return *static_cast<std::vector<std::string>*>(at);
        case FieldKind::ObjectRef: {
            Object* o = static_cast<Ref<Object>*>(at)->Get();
            return o ? Describe(*o) : json(nullptr);
        }
        case FieldKind::ObjectRefList: {
            json a = json::array();
            for (auto& r : *static_cast<std::vector<Ref<Object>>*>(at)) a.push_back(r ? Describe(*r.Get()) : json(nullptr));
            return a;
        }
        case FieldKind::ComponentRef: {
            Component* t = f.getRef(c);
            return t ? Describe(t->Owner()) : json(nullptr);
        }
        case FieldKind::Sprite: return static_cast<Sprite*>(at)->path;
        case FieldKind::SpriteList: {
            json a = json::array();
            for (auto& s : *static_cast<std::vector<Sprite>*>(at)) a.push_back(s.path);
            return a;
        }
        case FieldKind::Clip: return static_cast<AudioClip*>(at)->path;
        case FieldKind::ClipList: {
            json a = json::array();
            for (auto& s : *static_cast<std::vector<AudioClip>*>(at)) a.push_back(s.path);
            return a;
        }
        case FieldKind::BindingList: {
            json a = json::array();
            for (auto& b : *static_cast<Bindings*>(at))
                if (b.handler) a.push_back(b.handler->typeName + "." + b.handler->name);
            return a;
        }
    }
    return nullptr;
}

void Driver::AdsCommand(const std::vector<std::string>& w) {
    AdNetwork& ads = engine_.Ads();
    auto onOff = [](const std::string& s, const char* usage) {
        if (s != "on" && s != "off") throw CommandError(std::string("usage: ") + usage);
        return s == "on";
    };
    if (w[0] == "video") {
        if (w.size() != 3 || w[1] != "ready") throw CommandError("usage: video ready on|off");
        bool ready = onOff(w[2], "video ready on|off");
        engine_.QueueInput([&ads, ready] { ads.SetVideoReady(ready); });
    } else if (w[1] == "fill") {
        Need(w, 3, "ads fill on|off");
        bool fill = onOff(w[2], "ads fill on|off");
        engine_.QueueInput([&ads, fill] { ads.SetFill(fill); });
    } else if (w[1] == "latency") {
        Need(w, 3, "ads latency S");
        double s = ParseNumber(w[2]);
        if (s < 0) throw CommandError("ads latency S needs S >= 0");
        engine_.QueueInput([&ads, s] { ads.SetLatency(s); });
    } else if (w[1] == "close") {
        Need(w, 2, "ads close");
        if (!ads.Screen().cover) throw CommandError("ads close: no interstitial or video is shown");
        engine_.QueueInput([&ads] { ads.CloseShown(); });
    } else {
        throw CommandError("usage: ads [fill on|off | latency S | close]");
    }
}

json Driver::AdEvents() {
    json list = json::array();
    for (auto& e : engine_.Ads().TakeEvents()) {
        json j = {{"op", e.op}, {"kind", e.kind}, {"id", e.id}};
        if (!e.unit.empty()) j["unit"] = e.unit;
        if (e.position) j["position"] = *e.position;
        if (e.extras) {
            json extras = json::object();
            for (auto& [k, v] : *e.extras) extras[k] = v;
            j["extras"] = extras;
        }
        list.push_back(j);
    }
    return list;
}

json Driver::Buttons() {
    json list = json::array();
    for (Object* o : ReachableButtons(engine_.GetWorld())) {
        Rect r = o->WorldRect();
        json handlers = json::array();
        for (auto& bind : o->GetComponent<Button>()->onClick)
            if (bind.handler) handlers.push_back(bind.handler->typeName + "." + bind.handler->name);
        list.push_back({{"name", o->Name()}, {"path", o->Path()}, {"x", r.x + r.w / 2}, {"y", r.y + r.h / 2}, {"handlers", handlers}});
    }
    return list;
}

}  // namespace kh
