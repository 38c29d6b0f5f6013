#include "tools/explorer/Explorer.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/HitTest.h"
#include "game/Game.h"
#include "game/audio/AudioManager.h"
#include "game/room/HintWindow.h"
#include "game/room/LumoboxAnswer.h"
#include "game/room/Panels.h"
#include "game/state/FlagManager.h"
#include "platform/Result.h"
#include "platform/Ui.h"

namespace explorer {

namespace {

using Flags = std::bitset<flag::kCount>;
// A key starts with its phase byte, then the flags.
constexpr int kFlagBytes = flag::kCount / 8;
constexpr std::size_t kFlagsAt = 1;
constexpr char kWindows = '1', kRoom = '2';

// Where an action ends when it leaves the room.
constexpr int kEnding = -1;
constexpr int kLeft = -2;

struct ObjState {
    bool active = false;
    bool image = false;
    kh::Vec3 pos{};
    int sprite = -1;
    friend bool operator==(const ObjState&, const ObjState&) = default;
};

struct Edge {
    int to;
    int label;
};

// One action: the taps it makes, in canvas points, and how it reads.
struct Label {
    std::string text;
    std::vector<std::pair<float, float>> taps;
};

// A button as listed in one state; pointers do not outlive a rebuilt engine.
struct Listed {
    std::string path, name;
    float x, y;
    std::vector<std::string> handlers;
    const kh::Binding* answer = nullptr;  // the box answer binding, if any
};

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Progress: the flags without the item selection, which is only where the player's
// finger is.
Flags ProgressOf(const std::string& key) {
    Flags f;
    for (int i = 0; i < flag::kCount; ++i)
        f[static_cast<std::size_t>(i)] = (key[kFlagsAt + static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1;
    for (int n = 1; n <= 10; ++n) f[static_cast<std::size_t>(flag::Selected(n))] = false;
    return f;
}

// A view or page operation: moves a panel and reads nothing.
bool PanelOperation(const std::string& handler) {
    auto dot = handler.find('.');
    std::string name = dot == std::string::npos ? handler : handler.substr(dot + 1);
    if (name.size() == 8 && StartsWith(name, "STAGE") && std::all_of(name.begin() + 5, name.end(), ::isdigit)) return true;
    if (!StartsWith(name, "ITEM") || name.find('_') == std::string::npos) return false;
    std::string rest = name.substr(4);
    auto us = rest.find('_');
    auto digits = [](const std::string& x) { return !x.empty() && std::all_of(x.begin(), x.end(), ::isdigit); };
    return digits(rest.substr(0, us)) && digits(rest.substr(us + 1));
}

bool AnySelected(const std::string& key) {
    for (int n = 1; n <= 10; ++n) {
        int b = flag::Selected(n);
        if ((key[kFlagsAt + static_cast<std::size_t>(b / 8)] >> (b % 8)) & 1) return true;
    }
    return false;
}

// A tap from a room state that changes the progress, kept until the state's
// progress has been searched to its end.
struct Pending {
    int from;
    int label;
    std::string key;
};

// All room states with one progress: searched as a whole before any tap that
// changes the progress is followed.
struct ProgressNode {
    std::deque<int> inner;
    bool queued = false;
    std::vector<Pending> pending;
};

class Search {
public:
    explicit Search(const Options& o) : o_(o) {}
    Report Run();

private:
    kh::Status Boot();
    void Frame();
    void Settle();
    // Taps at a canvas point as a finger would; false once the room is left.
    bool Tap(float x, float y);
    void Drain();
    ObjState Read(std::size_t i) const;
    std::string Capture(char phase);
    bool Windowed() const;
    void Restore(const std::string& key);
    Flags ReadFlags() const;
    void NormaliseDigits();
    int Intern(const kh::Sprite& s);
    int LabelFor(std::string text, std::vector<std::pair<float, float>> taps);
    int AddState(std::string key, int parent, int label);
    void Expand(int state);
    void CheckHint(int state);
    void Act(int state, int label, bool viaEnding);
    void SearchCode(int state, const Listed& answer);
    void Record(const std::string& key);
    std::vector<std::string> PathTo(int state) const;
    void Finish();
    void RecordShown();
    int NodeOf(const std::string& key);
    void Choose(int node);
    bool RunTaps(int label);
    bool Replay(const std::vector<int>& labels);

    Options o_;
    Report r_;
    std::unique_ptr<kh::Engine> e_;
    bool broken_ = true;  // the engine left the room: boot again before the next restore
    std::string sceneLeftTo_;
    std::vector<kh::Object*> objs_;
    std::vector<kh::Image*> images_;
    std::vector<ObjState> base_;
    std::vector<kh::Sprite> sprites_;
    std::unordered_map<std::string, int> spriteIndex_;
    FlagManager* flags_ = nullptr;
    kh::Object* rooms_ = nullptr;
    kh::Object* items_ = nullptr;
    std::vector<LumoboxAnswer*> boxes_;
    // Full-screen windows with buttons (menu, how to play, ...): while one is on
    // screen it covers the room.
    std::vector<kh::Object*> windows_;
    int roomStart_ = -1;
    // Only taps from states really reached show views; the commuting checks' mixed
    // states and the replay do not.
    bool recording_ = false;
    std::size_t baseCalls_ = 0, baseRoutines_ = 0;

    std::vector<std::string> keys_;
    std::unordered_map<std::string, int> index_;
    std::vector<int> parent_, parentLabel_;
    std::vector<std::vector<Edge>> edges_;
    std::vector<Label> labels_;
    std::unordered_map<std::string, int> labelIndex_;
    std::deque<int> queue_;
    std::unordered_map<std::string, int> nodeIndex_;
    std::vector<ProgressNode> nodes_;
    std::deque<int> nodeQueue_;
    std::map<std::string, std::array<int, 4>> codes_;
    std::map<std::string, std::unordered_set<std::string>> failedSearches_;
    std::map<int, std::unordered_set<std::string>> viewFlags_;
    std::unordered_set<std::string> errors_;
    // Room buttons seen opening a window: the room search taps them once.
    std::unordered_set<int> opensWindow_;
};

kh::Status Search::Boot() {
    objs_.clear();
    images_.clear();
    boxes_.clear();
    windows_.clear();
    e_.reset();
    e_ = std::make_unique<kh::Engine>(kh::EngineOptions{.contentDir = o_.contentDir});
    e_->Host().SetPlatform(kh::Platform::Android);
    game::RegisterTypes(e_->Types());
    if (kh::Status loaded = e_->LoadScene(o_.scene); !loaded) return loaded;
    Frame();
    // The room's own start-up: windows slide in, nothing else is pending after.
    baseCalls_ = baseRoutines_ = 0;
    Settle();
    baseCalls_ = e_->GetWorld().PendingCalls();
    baseRoutines_ = e_->GetWorld().RoutineCount();
    e_->GetWorld().ForEachObject([&](kh::Object& o) {
        objs_.push_back(&o);
        images_.push_back(o.GetComponent<kh::Image>());
        if (auto* b = o.GetComponent<LumoboxAnswer>()) boxes_.push_back(b);
    });
    flags_ = kh::Scenes::FindComponent<FlagManager>();
    auto* moves = e_->GetWorld().FindComponentByType("Moves");
    if (!flags_ || !moves) {
        return kh::Error{"", "the scene has no FlagManager or no Moves"};
    }
    auto panel = [&](const char* field) -> kh::Object* {
        const kh::FieldInfo* f = moves->Type().Field(field);
        auto* ref = f ? f->Get<kh::Ref<kh::Object>>(*moves) : nullptr;
        return ref ? ref->Get() : nullptr;
    };
    rooms_ = panel("PanelRooms");
    items_ = panel("PanelItems");
    if (!rooms_ || !items_) {
        return kh::Error{"", "Moves has no PanelRooms or PanelItems"};
    }
    for (kh::Object* o : objs_) {
        kh::Vec2 size = o->Size();
        if (size.x < kh::kCanvasWidth || size.y < kh::kCanvasHeight) continue;
        bool hasButton = false, holdsRoom = false;
        e_->GetWorld().ForEachObject([&](kh::Object& d) {
            for (kh::Object* a = &d; a; a = a->Parent())
                if (a == o) {
                    hasButton = hasButton || d.GetComponent<kh::Button>();
                    holdsRoom = holdsRoom || &d == rooms_ || &d == items_;
                    break;
                }
        });
        if (hasButton && !holdsRoom) windows_.push_back(o);
    }
    NormaliseDigits();
    if (base_.empty()) {
        for (std::size_t i = 0; i < objs_.size(); ++i) base_.push_back(Read(i));
    } else if (base_.size() != objs_.size()) {
        return kh::Error{"", "the scene loaded with a different number of objects"};
    }
    Drain();
    broken_ = false;
    return {};
}

void Search::Frame() {
    e_->Frame(o_.dt);
    ++r_.frames;
}

void Search::Settle() {
    kh::World& w = e_->GetWorld();
    const double until = e_->Now() + o_.settleSeconds;
    auto busy = [&] {
        return w.PendingSlides() > 0 || w.PendingCalls() > baseCalls_ || w.RoutineCount() > baseRoutines_;
    };
    while (busy() && e_->Now() < until && e_->CurrentScene() == o_.scene) Frame();
}

// What a tap leaves behind that is no part of the room: links opened, sounds
// played, a video shown; error lines are kept for the report.
void Search::Drain() {
    e_->Host().TakeUrls();
    if (auto* audio = kh::Scenes::FindComponent<AudioManager>()) audio->TakePlayed();
    for (auto& line : e_->Log().TakeNew()) errors_.insert(line);
    if (e_->Ads().Screen().cover) {
        e_->Ads().CloseShown();
        Frame();
    }
}

bool Search::Tap(float x, float y) {
    kh::Engine& e = *e_;
    e.QueueInput([&e, x, y] {
        if (kh::Object* hit = kh::HitTest(e.GetWorld(), x, y))
            if (auto* b = hit->GetComponent<kh::Button>()) kh::RunBindings(b->onClick);
    });
    Frame();
    // A view shown only while something plays out (the bed) counts as shown.
    kh::World& w = e.GetWorld();
    const double until = e.Now() + o_.settleSeconds;
    while ((w.PendingCalls() > baseCalls_ || w.PendingSlides() > 0) && e.CurrentScene() == o_.scene &&
           e.Now() < until) {
        if (recording_) RecordShown();
        Frame();
    }
    Settle();
    if (e.CurrentScene() != o_.scene || e.Host().QuitRequested() || !e.GetWorld().FindComponentByType("Moves")) {
        sceneLeftTo_ = e.Host().QuitRequested() ? "(quit)" : e.CurrentScene();
        for (auto& line : e.Log().TakeNew()) errors_.insert(line);
        broken_ = true;
        return false;
    }
    Drain();
    return true;
}

int Search::Intern(const kh::Sprite& s) {
    auto [it, added] = spriteIndex_.emplace(s.path, static_cast<int>(sprites_.size()));
    if (added) sprites_.push_back(s);
    return it->second;
}

ObjState Search::Read(std::size_t i) const {
    const kh::Object& o = *objs_[i];
    ObjState s{.active = o.ActiveSelf(), .pos = o.LocalPosition()};
    if (const kh::Image* img = images_[i]) {
        s.image = img->enabled;
        // Most pictures never change: compare with the start before looking up.
        if (i < base_.size() && base_[i].sprite >= 0 && sprites_[static_cast<std::size_t>(base_[i].sprite)] == img->sprite)
            s.sprite = base_[i].sprite;
        else
            s.sprite = const_cast<Search*>(this)->Intern(img->sprite);
    }
    return s;
}

// Box digits are not part of a state: every state shows 0000 on every box.
void Search::NormaliseDigits() {
    for (LumoboxAnswer* b : boxes_) {
        b->buttonNumber.assign(4, 0);
        for (auto& button : b->boxButton)
            if (button)
                if (auto* img = button->GetComponent<kh::Image>()) img->sprite = b->boxPicture.at(0);
    }
}

Flags Search::ReadFlags() const {
    Flags f;
    for (int i = 0; i < flag::kCount; ++i) f[static_cast<std::size_t>(i)] = flags_->flags.at(static_cast<std::size_t>(i));
    return f;
}

// The key: the flags, then every object that differs from the room as it starts.
std::string Search::Capture(char phase) {
    NormaliseDigits();
    std::string key(kFlagsAt + kFlagBytes, '\0');
    key[0] = phase;
    for (int i = 0; i < flag::kCount; ++i)
        if (flags_->flags[static_cast<std::size_t>(i)])
            key[kFlagsAt + static_cast<std::size_t>(i / 8)] |= static_cast<char>(1 << (i % 8));
    for (std::size_t i = 0; i < objs_.size(); ++i) {
        ObjState s = Read(i);
        if (s == base_[i]) continue;
        auto index = static_cast<std::uint16_t>(i);
        char bits = static_cast<char>((s.active ? 1 : 0) | (s.image ? 2 : 0));
        key.append(reinterpret_cast<const char*>(&index), sizeof index);
        key.push_back(bits);
        key.append(reinterpret_cast<const char*>(&s.pos), sizeof s.pos);
        key.append(reinterpret_cast<const char*>(&s.sprite), sizeof s.sprite);
    }
    return key;
}

void Search::Restore(const std::string& key) {
    if (broken_) {
        if (const kh::Status booted = Boot(); !booted)
            throw std::runtime_error("cannot start the room again: " + booted.Message());
    }
    for (int i = 0; i < flag::kCount; ++i)
        flags_->flags[static_cast<std::size_t>(i)] = (key[kFlagsAt + static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1;
    constexpr std::size_t kEntry = 2 + 1 + sizeof(kh::Vec3) + sizeof(int);
    std::size_t at = kFlagsAt + kFlagBytes;
    for (std::size_t i = 0; i < objs_.size(); ++i) {
        ObjState s = base_[i];
        if (at < key.size()) {
            std::uint16_t index;
            std::memcpy(&index, key.data() + at, sizeof index);
            if (index == i) {
                char bits = key[at + 2];
                s.active = bits & 1;
                s.image = bits & 2;
                std::memcpy(&s.pos, key.data() + at + 3, sizeof s.pos);
                std::memcpy(&s.sprite, key.data() + at + 3 + sizeof s.pos, sizeof s.sprite);
                at += kEntry;
            }
        }
        kh::Object& o = *objs_[i];
        if (o.ActiveSelf() != s.active) o.SetActive(s.active);
        if (!(o.LocalPosition() == s.pos)) o.SetLocalPosition(s.pos);
        if (kh::Image* img = images_[i]) {
            img->enabled = s.image;
            if (s.sprite >= 0 && !(img->sprite == sprites_[static_cast<std::size_t>(s.sprite)]))
                img->sprite = sprites_[static_cast<std::size_t>(s.sprite)];
        }
    }
    NormaliseDigits();
}

bool Search::Windowed() const {
    for (kh::Object* w : windows_)
        if (w->ActiveInHierarchy() && w->WorldRect().Intersects(kh::kCanvasRect)) return true;
    return false;
}

int Search::LabelFor(std::string text, std::vector<std::pair<float, float>> taps) {
    auto [it, added] = labelIndex_.emplace(text, static_cast<int>(labels_.size()));
    if (added) labels_.push_back(Label{std::move(text), std::move(taps)});
    return it->second;
}

int Search::AddState(std::string key, int parent, int label) {
    auto [it, added] = index_.emplace(key, static_cast<int>(keys_.size()));
    if (!added) return it->second;
    keys_.push_back(std::move(key));
    parent_.push_back(parent);
    parentLabel_.push_back(label);
    edges_.emplace_back();
    if (keys_.back()[0] == kRoom) {
        ProgressNode& node = nodes_[static_cast<std::size_t>(NodeOf(keys_.back()))];
        node.inner.push_back(it->second);
        if (!node.queued) {
            node.queued = true;
            nodeQueue_.push_back(static_cast<int>(&node - nodes_.data()));
        }
    } else {
        queue_.push_back(it->second);
    }
    return it->second;
}

// What a state shows: its view, its close-up page and the flags it was seen with.
void Search::RecordShown() {
    std::string flags(kFlagBytes, '\0');
    for (int i = 0; i < flag::kCount; ++i)
        if (flags_->flags[static_cast<std::size_t>(i)]) flags[static_cast<std::size_t>(i / 8)] |= static_cast<char>(1 << (i % 8));
    Record(std::string(1, kRoom) + flags);
    for (const kh::TapTarget& t : kh::TapTargets(*e_)) r_.buttonsWhilePlaying.insert(t.path);
}

void Search::Record(const std::string& key) {
    float rx = rooms_->LocalPosition().x, ix = items_->LocalPosition().x;
    float v = -rx / Panels::kStep + 1;
    if (v == std::round(v) && v >= 1 && v <= static_cast<float>(o_.views))
        viewFlags_[static_cast<int>(v)].insert(key.substr(kFlagsAt, kFlagBytes));
    float p = ix / Panels::kStep;
    if (ix >= 0 && p == std::round(p) && p < static_cast<float>(o_.pages)) r_.pages.insert(static_cast<int>(p));
}

// The windows are searched around the start only (the story and how-to windows,
// then the menu and all it opens, from the room as it starts); the room is then
// searched with no window open. A window opened from the room covers it until it
// is closed again and changes no progress, so the room search counts that tap as
// reached and goes no further.
void Search::Act(int state, int label, bool viaEnding) {
    const std::string& from = keys_[static_cast<std::size_t>(state)];
    const char phase = from[0];
    Restore(from);
    const bool fromWindow = Windowed();
    ++r_.actions;
    recording_ = true;
    struct Off {
        bool& flag;
        ~Off() { flag = false; }
    } off{recording_};
    for (auto [x, y] : labels_[static_cast<std::size_t>(label)].taps) {
        if (std::isnan(x)) {
            e_->QueueInput([e = e_.get()] { e->PressBack(); });
            Frame();
            Settle();
            Drain();
            continue;
        }
        if (Tap(x, y)) continue;
        bool ending = viaEnding && StartsWith(sceneLeftTo_, "ending");
        if (ending) r_.endingScene = sceneLeftTo_;
        edges_[static_cast<std::size_t>(state)].push_back({ending ? kEnding : kLeft, label});
        return;
    }
    const bool toWindow = Windowed();
    if (phase == kRoom) {
        if (toWindow) {
            opensWindow_.insert(label);
            return;
        }
        std::string key = Capture(kRoom);
        if (ProgressOf(key) != ProgressOf(from)) {
            nodes_[static_cast<std::size_t>(NodeOf(from))].pending.push_back({state, label, std::move(key)});
            return;
        }
        int to = AddState(std::move(key), state, label);
        edges_[static_cast<std::size_t>(state)].push_back({to, label});
        return;
    }
    if (!fromWindow && !toWindow) return;  // the room's own taps wait for the room search
    int to = AddState(Capture(kWindows), state, label);
    edges_[static_cast<std::size_t>(state)].push_back({to, label});
    if (!toWindow && roomStart_ < 0) {
        // The first time the room lies open: the room search starts here.
        roomStart_ = AddState(Capture(kRoom), to, LabelFor("(no window open)", {}));
        edges_[static_cast<std::size_t>(to)].push_back({roomStart_, LabelFor("(no window open)", {})});
    }
}

int Search::NodeOf(const std::string& key) {
    std::string progress = ProgressOf(key).to_string();
    auto [it, added] = nodeIndex_.emplace(progress, static_cast<int>(nodes_.size()));
    if (added) nodes_.emplace_back();
    return it->second;
}

bool Search::RunTaps(int label) {
    for (auto [x, y] : labels_[static_cast<std::size_t>(label)].taps)
        if (!Tap(x, y)) return false;
    return true;
}

// Which progress taps to follow. Two progress steps commute when each still does
// the same to the progress after the other; a step that commutes with every other
// step available here is followed alone, since the others stay available after it
// and lead to the same progress either way. Where none does, all are followed.
void Search::Choose(int node) {
    std::vector<Pending> pending = std::move(nodes_[static_cast<std::size_t>(node)].pending);
    nodes_[static_cast<std::size_t>(node)].pending.clear();
    if (pending.empty()) return;
    struct Group {
        Flags result, set, cleared;
        std::vector<std::size_t> members;
    };
    std::vector<Group> groups;
    const Flags here = ProgressOf(keys_[static_cast<std::size_t>(pending[0].from)]);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Flags result = ProgressOf(pending[i].key);
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.result == result; });
        if (g == groups.end()) {
            groups.push_back({result, result & ~here, here & ~result, {}});
            g = groups.end() - 1;
        }
        g->members.push_back(i);
    }
    // Does step i do its own change when taken after step j?
    auto after = [&](std::size_t i, std::size_t j) {
        const Pending& p = pending[groups[i].members[0]];
        std::string mixed = keys_[static_cast<std::size_t>(p.from)];
        const Flags& f = groups[j].result;
        for (int b = 0; b < flag::kCount; ++b) {
            if (b >= flag::Selected(1) && b <= flag::Selected(10)) continue;
            char& byte = mixed[kFlagsAt + static_cast<std::size_t>(b / 8)];
            byte = static_cast<char>(f[static_cast<std::size_t>(b)] ? byte | (1 << (b % 8)) : byte & ~(1 << (b % 8)));
        }
        Restore(mixed);
        Frame();  // what shows the flags catches up before the tap
        ++r_.actions;
        if (!RunTaps(p.label)) return false;
        Drain();
        return ReadFlags() == ((f | groups[i].set) & ~groups[i].cleared) ||
               ProgressOf(Capture(kRoom)) == ((f | groups[i].set) & ~groups[i].cleared);
    };
    // Taking items first, then using them, then the rest; a step back to progress
    // already searched is never taken alone, or the others would be put off forever.
    auto rank = [&](const Group& g) {
        for (int n = 1; n <= 10; ++n)
            if (g.set[static_cast<std::size_t>(flag::Held(n))]) return 0;
        for (int n = 1; n <= 10; ++n)
            if (g.set[static_cast<std::size_t>(flag::UsedUp(n))]) return 1;
        return 2;
    };
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank(groups[a]) != rank(groups[b])) return rank(groups[a]) < rank(groups[b]);
        return a < b;
    });
    std::size_t chosen = groups.size();
    for (std::size_t i : order) {
        if (chosen != groups.size()) break;
        if (nodeIndex_.contains(groups[i].result.to_string())) continue;
        bool safe = true;
        for (std::size_t j = 0; j < groups.size() && safe; ++j)
            if (j != i) safe = after(i, j) && after(j, i);
        if (safe) chosen = i;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (chosen != groups.size() && i != chosen) {
            ++r_.stepsDeferred;
            continue;
        }
        for (std::size_t m : groups[i].members) {
            Pending& p = pending[m];
            int to = AddState(std::move(p.key), p.from, p.label);
            edges_[static_cast<std::size_t>(p.from)].push_back({to, p.label});
        }
    }
}

// Finds a box's code by trying all 10,000: the wheels are set directly and the
// box's own answer handler run, until one changes the room. Found codes are then
// dialled by real taps.
void Search::SearchCode(int state, const Listed& answer) {
    const std::string& type = answer.answer->handler->typeName;
    std::string flagKey = keys_[static_cast<std::size_t>(state)].substr(kFlagsAt, kFlagBytes);
    auto& failed = failedSearches_[type];
    if (codes_.contains(type) || failed.contains(flagKey)) return;
    auto* box = dynamic_cast<LumoboxAnswer*>(answer.answer->target.Get());
    if (!box) return;
    ++r_.codeSearches;
    const Flags before = ReadFlags();
    const kh::Vec3 rooms = rooms_->LocalPosition(), items = items_->LocalPosition();
    for (int code = 0; code < 10000; ++code) {
        std::array<int, 4> digits{code / 1000, code / 100 % 10, code / 10 % 10, code % 10};
        box->buttonNumber.assign(digits.begin(), digits.end());
        try {
            answer.answer->handler->call(*box, 0);
        } catch (const std::exception&) {
            break;  // the box is broken; the real tap will say so in the log
        }
        if (ReadFlags() != before || !(rooms_->LocalPosition() == rooms) || !(items_->LocalPosition() == items)) {
            codes_[type] = digits;
            break;
        }
    }
    if (!codes_.contains(type)) failed.insert(flagKey);
    Drain();
    Restore(keys_[static_cast<std::size_t>(state)]);
}

void Search::Expand(int state) {
    const std::string& key = keys_[static_cast<std::size_t>(state)];
    Restore(key);
    Record(key);
    if (key[0] == kRoom) CheckHint(state);
    std::vector<Listed> listed;
    for (const kh::TapTarget& t : kh::TapTargets(*e_)) {
        // Its taps go straight to the button under the point: an ad is closed as soon
        // as it shows (Drain) and no list is ever opened, so only buttons are listed.
        if (!t.button) continue;
        Listed l{t.path, t.name, t.at.x, t.at.y, {}, nullptr};
        for (auto& b : *t.bindings) {
            if (!b.handler) continue;
            l.handlers.push_back(b.handler->typeName + "." + b.handler->name);
            if (b.handler->name == "AnswerButton" && dynamic_cast<LumoboxAnswer*>(b.target.Get())) l.answer = &b;
        }
        listed.push_back(std::move(l));
    }
    for (const Listed& l : listed) {
        r_.buttonsReached.insert(l.path);
        for (auto& h : l.handlers) r_.handlersReached.insert(h);
    }
    // Codes first, while the pointers still belong to this engine.
    for (const Listed& l : listed)
        if (l.answer) SearchCode(state, l);
    std::vector<std::pair<int, bool>> actions;
    // With an item selected, moving between views and pages and choosing another item
    // are left out: they reach the same states as doing them first and selecting after,
    // since the selection survives them and they read no flag.
    const bool selected = key[0] == kRoom && AnySelected(key);
    for (const Listed& l : listed) {
        if (selected) {
            bool slot = std::any_of(l.handlers.begin(), l.handlers.end(), [](const std::string& h) {
                return StartsWith(h, "ItemWaku.ITEM") && h.ends_with("waku");
            });
            bool panelOnly = !l.handlers.empty() && std::all_of(l.handlers.begin(), l.handlers.end(), PanelOperation);
            bool own = false;
            for (int n = 1; n <= 10 && slot; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "ItemWaku.ITEM%02dwaku", n);
                int b = flag::Selected(n);
                if (std::find(l.handlers.begin(), l.handlers.end(), name) != l.handlers.end() &&
                    ((key[kFlagsAt + static_cast<std::size_t>(b / 8)] >> (b % 8)) & 1))
                    own = true;
            }
            if (panelOnly || (slot && !own)) continue;
        }
        bool ending = std::find(l.handlers.begin(), l.handlers.end(), "Moves.GameEnding1") != l.handlers.end();
        actions.push_back({LabelFor(l.path, {{l.x, l.y}}), ending});
        if (!l.answer) continue;
        const std::string type = l.answer->handler->typeName;
        auto code = codes_.find(type);
        if (code == codes_.end()) continue;
        // Dial the code on this box's four wheels from 0000, then press the answer.
        std::vector<std::pair<float, float>> taps;
        std::string text = type + " " + std::to_string(code->second[0]) + std::to_string(code->second[1]) +
                           std::to_string(code->second[2]) + std::to_string(code->second[3]) + " then " + l.name;
        bool dialable = true;
        for (int wheel = 0; wheel < 4 && dialable; ++wheel) {
            std::string push = type + ".PushBotton" + std::to_string(wheel + 1);
            auto digit = std::find_if(listed.begin(), listed.end(), [&](const Listed& d) {
                return std::find(d.handlers.begin(), d.handlers.end(), push) != d.handlers.end();
            });
            if (digit == listed.end()) dialable = false;
            else
                for (int n = 0; n < code->second[static_cast<std::size_t>(wheel)]; ++n) taps.push_back({digit->x, digit->y});
        }
        if (!dialable) continue;
        taps.push_back({l.x, l.y});
        actions.push_back({LabelFor(text, std::move(taps)), ending});
    }
    if (key[0] == kWindows) actions.push_back({LabelFor("(back key)", {{std::nanf(""), 0.0f}}), false});
    const bool room = key[0] == kRoom;  // `key` does not survive the states added below
    for (auto [label, ending] : actions)
        if (!room || !opensWindow_.contains(label)) Act(state, label, ending);
}

// Every room state must have a hint for its flags.
void Search::CheckHint(int state) {
    const auto* hint = kh::Scenes::FindComponent<HintWindow>();
    if (!hint) return;
    if (hint->Current() >= 0) {
        ++r_.hintedStates;
        return;
    }
    r_.hintless.push_back(r_.hintless.size() < 10 ? Softlock{PathTo(state), {}} : Softlock{});
}

std::vector<std::string> Search::PathTo(int state) const {
    std::vector<std::string> path;
    for (int s = state; parent_[static_cast<std::size_t>(s)] >= 0; s = parent_[static_cast<std::size_t>(s)])
        path.push_back(labels_[static_cast<std::size_t>(parentLabel_[static_cast<std::size_t>(s)])].text);
    std::reverse(path.begin(), path.end());
    return path;
}

bool Search::Replay(const std::vector<int>& labels) {
    if (!Boot()) return false;
    for (int label : labels)
        for (auto [x, y] : labels_[static_cast<std::size_t>(label)].taps) {
            if (std::isnan(x)) {
                e_->QueueInput([e = e_.get()] { e->PressBack(); });
                Frame();
                Settle();
            } else if (!Tap(x, y)) {
                return StartsWith(sceneLeftTo_, "ending");
            }
        }
    return false;
}

void Search::Finish() {
    const std::size_t n = keys_.size();
    // The fewest taps to the ending: a shortest path where an action weighs its taps.
    std::vector<long> dist(n, -1);
    std::vector<std::pair<int, int>> via(n, {-1, -1});
    using Item = std::pair<long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
    dist[0] = 0;
    pq.push({0, 0});
    long best = -1;
    std::pair<int, int> bestVia{-1, -1};
    while (!pq.empty()) {
        auto [d, s] = pq.top();
        pq.pop();
        if (d != dist[static_cast<std::size_t>(s)]) continue;
        for (const Edge& e : edges_[static_cast<std::size_t>(s)]) {
            long nd = d + static_cast<long>(labels_[static_cast<std::size_t>(e.label)].taps.size());
            if (e.to == kEnding) {
                if (best < 0 || nd < best) best = nd, bestVia = {s, e.label};
                continue;
            }
            if (e.to < 0) continue;
            auto& dt = dist[static_cast<std::size_t>(e.to)];
            if (dt < 0 || nd < dt) {
                dt = nd;
                via[static_cast<std::size_t>(e.to)] = {s, e.label};
                pq.push({nd, e.to});
            }
        }
    }
    if (best >= 0) {
        r_.endingReached = true;
        r_.endingTaps = static_cast<int>(best);
        std::vector<int> labels{bestVia.second};
        for (int s = bestVia.first; via[static_cast<std::size_t>(s)].first >= 0; s = via[static_cast<std::size_t>(s)].first)
            labels.push_back(via[static_cast<std::size_t>(s)].second);
        std::reverse(labels.begin(), labels.end());
        for (int l : labels) r_.endingPath.push_back(labels_[static_cast<std::size_t>(l)].text);
        r_.replayConfirmed = Replay(labels);
    }

    // Softlocks: states from which no path leads to the ending.
    std::vector<std::vector<int>> back(n);
    std::vector<char> good(n, 0);
    std::deque<int> work;
    for (std::size_t s = 0; s < n; ++s)
        for (const Edge& e : edges_[s]) {
            if (e.to >= 0) back[static_cast<std::size_t>(e.to)].push_back(static_cast<int>(s));
            if (e.to == kEnding && !good[s]) good[s] = 1, work.push_back(static_cast<int>(s));
        }
    while (!work.empty()) {
        int s = work.front();
        work.pop_front();
        for (int p : back[static_cast<std::size_t>(s)])
            if (!good[static_cast<std::size_t>(p)]) good[static_cast<std::size_t>(p)] = 1, work.push_back(p);
    }
    if (r_.endingReached && r_.complete) {
        for (std::size_t s = 0; s < n; ++s) {
            if (good[s] || keys_[s][0] != kRoom) continue;
            ++r_.softlockStates;
            if (r_.softlocks.size() >= 10) continue;  // BFS order: the first are the nearest
            Softlock lock{PathTo(static_cast<int>(s)), {}};
            for (int i = 0; i < flag::kCount; ++i)
                if ((keys_[s][kFlagsAt + static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1) lock.flagsSet.push_back(i);
            r_.softlocks.push_back(std::move(lock));
        }
    }

    for (auto& [view, set] : viewFlags_) {
        ViewStates vs;
        vs.states = set.size();
        const std::string& first = *set.begin();
        for (int i = 0; i < flag::kCount; ++i) {
            auto bit = [&](const std::string& k) { return (k[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1; };
            bool all = true, any = false;
            for (const auto& k : set) {
                all = all && bit(k) == bit(first);
                any = any || bit(k);
            }
            if (!all) vs.varying.push_back(i);
            else if (any) vs.alwaysSet.push_back(i);
        }
        r_.views[view] = std::move(vs);
    }
    for (auto& [type, code] : codes_) r_.codes[type] = code;
    r_.errors.assign(errors_.begin(), errors_.end());
    std::sort(r_.errors.begin(), r_.errors.end());
}

Report Search::Run() {
    auto started = std::chrono::steady_clock::now();
    if (const kh::Status booted = Boot(); !booted) {
        r_.error = booted.Message();
        return r_;
    }
    // Every button of the scene and every handler bound to one, reachable or not.
    std::set<std::string> sceneTypes;
    for (kh::Object* o : objs_) {
        for (auto& c : o->Components()) sceneTypes.insert(c->Type().name);
        if (auto* b = o->GetComponent<kh::Button>()) {
            r_.buttons.insert(o->Path());
            for (auto& bind : b->onClick)
                if (bind.handler) r_.handlers.insert(bind.handler->typeName + "." + bind.handler->name);
        }
    }
    for (const auto& type : sceneTypes)
        if (const kh::TypeInfo* info = e_->Types().Find(type))
            for (auto& [name, h] : info->handlers)
                if (!r_.handlers.contains(type + "." + name)) r_.unboundHandlers.insert(type + "." + name);

    AddState(Capture(kWindows), -1, -1);
    if (!Windowed()) {
        // No window to close first: the room search starts at once.
        int open = LabelFor("(no window open)", {});
        roomStart_ = AddState(Capture(kRoom), 0, open);
        edges_[0].push_back({roomStart_, open});
    }
    try {
        while (!queue_.empty() && keys_.size() <= o_.stateLimit) {
            int s = queue_.front();
            queue_.pop_front();
            Expand(s);
        }
        while (!nodeQueue_.empty() && keys_.size() <= o_.stateLimit) {
            int n = nodeQueue_.front();
            nodeQueue_.pop_front();
            nodes_[static_cast<std::size_t>(n)].queued = false;
            while (!nodes_[static_cast<std::size_t>(n)].inner.empty() && keys_.size() <= o_.stateLimit) {
                int s = nodes_[static_cast<std::size_t>(n)].inner.front();
                nodes_[static_cast<std::size_t>(n)].inner.pop_front();
                Expand(s);
            }
            Choose(n);
        }
        r_.complete = queue_.empty() && nodeQueue_.empty();
        r_.progressStates = nodes_.size();
        r_.states = keys_.size();
        Finish();
    } catch (const std::exception& ex) {
        r_.error = ex.what();
    }
    r_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r_;
}

std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s.empty() ? "-" : s;
}

}  // namespace

Report Explore(const Options& options) { return Search(options).Run(); }

std::vector<std::string> Report::Failures(const Options& o) const {
    std::vector<std::string> f;
    if (!error.empty()) f.push_back("the room could not be played: " + error);
    if (!complete) f.push_back("the search stopped at " + std::to_string(states) + " states before it was done");
    if (!endingReached) f.push_back("the ending is never reached");
    else if (!replayConfirmed) f.push_back("a fresh game played along the shortest path did not reach the ending");
    for (int v = 1; v <= o.views; ++v)
        if (!views.contains(v)) f.push_back("view " + std::to_string(v) + " is never shown");
    for (int p = 0; p < o.pages; ++p)
        if (!pages.contains(p)) f.push_back("close-up page " + std::to_string(p) + " is never shown");
    for (auto& b : buttons)
        if (!buttonsReached.contains(b) && !buttonsWhilePlaying.contains(b))
            f.push_back("button " + b + " is never reachable");
    for (auto& h : handlers)
        if (!handlersReached.contains(h)) f.push_back("handler " + h + " is never reached");
    if (softlockStates) f.push_back(std::to_string(softlockStates) + " reachable states cannot reach the way out");
    if (!hintless.empty()) f.push_back(std::to_string(hintless.size()) + " reachable states have no hint");
    return f;
}

void Report::Print(std::ostream& out, const Options& o, bool details) const {
    out << "explored " << states << " states, " << actions << " actions, " << frames << " frames, " << codeSearches
        << " code searches, " << progressStates << " progress states (" << stepsDeferred << " steps deferred) in "
        << seconds << " s" << (complete ? "" : " (stopped early)") << '\n';
    if (!error.empty()) out << "error: " << error << '\n';
    if (endingReached) {
        out << "ending: " << endingScene << " in " << endingTaps << " taps"
            << (replayConfirmed ? " (confirmed by a fresh replay)" : " (NOT confirmed by a fresh replay)") << '\n';
        if (details)
            for (std::size_t i = 0; i < endingPath.size(); ++i) out << "  " << i + 1 << ". " << endingPath[i] << '\n';
    }
    for (auto& [type, c] : codes) out << "code " << type << ": " << c[0] << c[1] << c[2] << c[3] << '\n';
    out << "views shown: " << views.size() << "/" << o.views << ", pages shown: " << pages.size() << "/" << o.pages
        << ", buttons reached: " << buttonsReached.size() << "/" << buttons.size()
        << ", handlers reached: " << handlersReached.size() << "/" << handlers.size() << '\n';
    if (details) {
        for (auto& [v, s] : views)
            out << "view " << v << ": " << s.states << " flag states; always set " << Join(s.alwaysSet) << "; varying "
                << Join(s.varying) << '\n';
        out << "registered but bound to no button:";
        for (auto& h : unboundHandlers) out << ' ' << h;
        out << '\n';
    }
    for (auto& b : buttonsWhilePlaying)
        if (!buttonsReached.contains(b)) out << "on screen only while something plays out, so never tapped: " << b << '\n';
    for (auto& line : errors) out << "logged: " << line << '\n';
    if (hintedStates || !hintless.empty())
        out << "hints: " << hintedStates << " room states have one, " << hintless.size() << " have none\n";
    for (auto& h : hintless) {
        if (h.path.empty()) continue;
        out << "  no hint after " << h.path.size() << " actions:";
        for (auto& step : h.path) out << ' ' << step;
        out << '\n';
    }
    out << "softlocks: " << softlockStates << " states\n";
    for (auto& lock : softlocks) {
        out << "  softlock with flags {" << Join(lock.flagsSet) << "} after " << lock.path.size() << " actions:";
        for (auto& step : lock.path) out << ' ' << step;
        out << '\n';
    }
    auto failures = Failures(o);
    for (auto& f : failures) out << "FAIL: " << f << '\n';
    out << (failures.empty() ? "explorer: the room is sound\n" : "explorer: " + std::to_string(failures.size()) + " faults\n");
}

}  // namespace explorer
