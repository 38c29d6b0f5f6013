// The soak: a seeded random player over every scene of the game, for a million
// frames by default. It taps buttons a player can reach, taps anywhere, presses
// back, goes offline and online, sends the app to the background and back, and
// restarts the app when it quits; with --one-life it goes back to the first scene
// of the same app instead, so hours of play in one process are what is measured. After every frame it checks the rules of the
// progress flags, that exactly one of each app-wide store lives, and at the end
// that memory did not grow between the first and the second half.
//
//   keyhole_soak [--frames N] [--seed S] [--content DIR] [--prefs PATH] [--one-life]
//
// Exit status 0 when every check held, 1 on the first broken one (with the frame,
// the seed and what was seen), 2 on bad options.
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "adsim/AdCommands.h"
#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/HitTest.h"
#include "desktop/SqlitePrefStore.h"
#include "game/Game.h"
#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"
#include "platform/Ui.h"
#include "tests/support/FrameTime.h"

using namespace game;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEYHOLE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KEYHOLE_ASAN 1
#endif
#ifdef KEYHOLE_ASAN
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes of heap in use now: the sanitizer's own count when it owns malloc.
std::size_t HeapInUse() {
#ifdef KEYHOLE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Options {
    long frames = 1000000;
    unsigned seed = 1;
    std::string content = KEYHOLE_CONTENT_DIR;
    std::string prefs;
    bool oneLife = false;
};

// Flags that a game only ever sets (Part of the flag map: held, taken, used up and
// the progress marks).
std::vector<int> OneWayFlags() {
    std::vector<int> out;
    for (int item = 1; item <= 10; ++item) out.insert(out.end(), {flag::Held(item), flag::UsedUp(item)});
    for (int i = flag::Item1Taken; i <= 88; ++i) out.push_back(i);
    for (int i : {flag::Item3UsedOnItem10, flag::Box2Open}) out.push_back(i);
    for (int i = flag::Idou08Tapped; i <= flag::Item7Used; ++i) out.push_back(i);
    for (int i = flag::Item1Used; i <= flag::View63Reached; ++i) out.push_back(i);
    out.insert(out.end(), {flag::StoryClosed, flag::HowtoClosed});
    return out;
}

// The app-wide components of the keep-first set-up: exactly one of each lives.
constexpr std::array<const char*, 4> kKeepFirst = {"FlagManager", "GdManager", "FadeManager", "AudioManager"};

class Soak {
public:
    explicit Soak(Options o) : o_(std::move(o)), rng_(o_.seed), oneWay_(OneWayFlags()) {
        for (const auto& entry : std::filesystem::directory_iterator(o_.content + "/scenes"))
            if (entry.path().extension() == ".json") scenes_.push_back(entry.path().stem().string());
        std::sort(scenes_.begin(), scenes_.end());
    }

    int Run() {
        if (scenes_.empty()) return Fail("no scenes in " + o_.content + "/scenes");
        // Saves go to a real file, so a quit and restart finds them for continue.
        std::string tempDir;
        if (o_.prefs.empty()) {
            char tmpl[] = "/tmp/kh-soak-XXXXXX";
            if (!::mkdtemp(tmpl)) return Fail("cannot make a temporary folder");
            tempDir = tmpl;
            o_.prefs = tempDir + "/prefs.sqlite3";
        }
        const int status = Play();
        scope_.reset();
        engine_.reset();
        if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
        return status;
    }

    int Play() {
        if (!Start()) return 1;
        const long half = o_.frames / 2;
        while (frame_ < o_.frames) {
            if (!Step()) return 1;
            if (frame_ >= half && !secondHalf_) secondHalf_ = true;
        }
        return Report();
    }

private:
    // A fresh app, as a player starting it again: first scene, same store file.
    bool Start() {
        scope_.reset();
        engine_.reset();
        engine_ = kh::Boot({.contentDir = o_.content}, kh::DesktopServices(o_.prefs)).engine;
        scope_ = std::make_unique<kh::CurrentEngine>(*engine_);
        engine_->Host().SetOpener([this](const std::string&) { return ++urls_, true; });
        engine_->Host().SetNetworkOverride(online_);
        // As in the window, which never reads the ad journal.
        kh::SimulatedAds(*engine_).KeepJournal(0);
        for (std::size_t k = 0; k < kKeepFirst.size(); ++k) keepFirst_[k] = engine_->Types().Find(kKeepFirst[k]);
        seen_ = {};
        ++starts_;
        return Load(game::kFirstScene);
    }

    bool Load(const std::string& scene) {
        if (const kh::Status loaded = engine_->LoadScene(scene); !loaded)
            return Fail("scene " + scene + " does not load: " + loaded.Message()) == 0;
        loaded_ = true;
        return true;
    }

    // One action of the player, then its frames, each one checked.
    bool Step() {
        // Every scene gets its share even when play does not lead there: now and
        // then the player is put in the scene seen least, as a --scene start would.
        if (frame_ >= nextJump_) {
            nextJump_ += kJumpEvery;
            const std::string& least = *std::min_element(scenes_.begin(), scenes_.end(),
                                                         [&](auto& a, auto& b) { return framesIn_[a] < framesIn_[b]; });
            if (least != engine_->CurrentScene() && !Load(least)) return false;
            last_ = "jump to " + least;
            ++jumps_;
        }
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
        kh::Engine& e = *engine_;
        if (roll < 50) {
            if (kh::Object* target = ReachableButton()) {
                kh::Ref<kh::Button> button(target->GetComponent<kh::Button>());
                e.QueueInput([button] {
                    if (button) kh::RunBindings(button->onClick);
                });
                ++taps_;
                last_ = "tap " + target->Path();
            }
            return Frames(1);
        }
        if (roll < 70) {
            // The room's hotspots, whether or not the scene has drawn them yet.
            if (const kh::HandlerInfo* h = RandomHotspot()) {
                kh::World& world = e.GetWorld();
                kh::Ref<kh::Component> target(world.FindComponentByType(h->typeName));
                e.QueueInput([&world, target, h] {
                    if (kh::Component* t = target.Get()) world.Guarded(*t, h->name, [&] { h->call(*t, 0); });
                });
                ++hotspots_;
                last_ = "hotspot " + h->typeName + "." + h->name;
            }
            return Frames(1);
        }
        if (roll < 78) {
            const float x = std::uniform_real_distribution<float>(-540, 540)(rng_);
            const float y = std::uniform_real_distribution<float>(-960, 960)(rng_);
            e.QueueInput([&e, x, y] {
                if (kh::Object* hit = kh::HitTest(e.GetWorld(), x, y))
                    if (auto* b = hit->GetComponent<kh::Button>()) kh::RunBindings(b->onClick);
            });
            ++clicks_;
            last_ = "tap at " + std::to_string(x) + "," + std::to_string(y);
            return Frames(1);
        }
        if (roll < 82) {
            e.QueueInput([&e] { e.PressBack(); });
            ++backs_;
            last_ = "back key";
            return Frames(1);
        }
        if (roll < 85) {
            online_ = !online_;
            const bool on = online_;
            e.QueueInput([&e, on] { e.Host().SetNetworkOverride(on); });
            ++netToggles_;
            last_ = on ? "online" : "offline";
            return Frames(1);
        }
        if (roll < 87) {
            e.QueueInput([&e] { e.SetPaused(true); });
            last_ = "pause";
            if (!Frames(std::uniform_int_distribution<int>(1, 30)(rng_))) return false;
            e.QueueInput([&e] { e.SetPaused(false); });
            last_ = "resume";
            ++pauses_;
            return Frames(1);
        }
        // Waiting: fades, delayed calls and animations run on their own.
        last_ = "wait";
        return Frames(std::uniform_int_distribution<int>(1, 90)(rng_));
    }

    // A handler that one of the room's hotspots binds, of a component that lives now.
    const kh::HandlerInfo* RandomHotspot() {
        std::vector<const kh::HandlerInfo*> live;
        for (const auto& [type, keep] : kHotspots) {
            const kh::TypeInfo* info = engine_->Types().Find(type);
            if (!info || !engine_->GetWorld().FindComponentByType(type)) continue;
            for (const auto& [name, h] : info->handlers)
                if (h.arg == kh::ArgKind::None && keep(name)) live.push_back(&h);
        }
        if (live.empty()) return nullptr;
        return live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng_)];
    }

    // A button a player's finger can reach now: shown, on screen, topmost at its
    // centre. Tries a few shown buttons at random (each try walks the whole tree).
    kh::Object* ReachableButton() {
        std::vector<kh::Object*> shown;
        const kh::World& world = engine_->GetWorld();
        world.ForEachObject([&](kh::Object& o) {
            if (o.ActiveInHierarchy() && o.GetComponent<kh::Button>() && o.WorldRect().Intersects(kh::kCanvasRect))
                shown.push_back(&o);
        });
        for (int attempt = 0; attempt < 3 && !shown.empty(); ++attempt) {
            kh::Object* pick = shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(rng_)];
            const kh::Rect r = pick->WorldRect();
            if (kh::HitTest(world, r.x + r.w / 2, r.y + r.h / 2) == pick) return pick;
        }
        return nullptr;
    }

    bool Frames(int n) {
        for (int i = 0; i < n && frame_ < o_.frames; ++i) {
            const std::string before = engine_->CurrentScene();
            engine_->Frame(test::kFrameTime);
            ++frame_;
            ++framesIn_[engine_->CurrentScene()];
            // A scene that play loads comes at the end of a frame, set up before that
            // frame draws it; a jump loads before the frame, whose set-ups run it.
            const bool loadedInFrame = before != engine_->CurrentScene();
            const bool entered = loaded_ || loadedInFrame;
            loaded_ = false;
            if (!Check(entered)) return false;
            if (engine_->Host().QuitRequested()) {
                ++quits_;
                if (o_.oneLife) {
                    engine_->Host().ClearQuit();
                    if (!Load(game::kFirstScene)) return false;
                } else if (!Start()) {
                    return false;
                }
                previous_.reset();
            }
        }
        return true;
    }

    // The walk of World::ForEachObject (live objects, a destroyed one hides its
    // subtree), written out so that the check of every frame stays cheap.
    void CountLive(const kh::Object& o, std::array<int, kKeepFirst.size()>& live, std::size_t& objects) const {
        if (o.IsDestroyed()) return;
        ++objects;
        for (const auto& c : o.Components())
            for (std::size_t k = 0; k < keepFirst_.size(); ++k)
                if (&c->Type() == keepFirst_[k] && !c->IsDestroyed()) ++live[k];
        for (const auto& child : o.Children()) CountLive(*child, live, objects);
    }

    // `sceneChanged`: this frame is the first of a scene (loaded by play or by a jump).
    bool Check(bool sceneChanged) {
        kh::World& world = engine_->GetWorld();
        const std::string& scene = engine_->CurrentScene();

        // Exactly one of each keep-first store once it has appeared; types compared
        // by their registry entry.
        std::array<int, kKeepFirst.size()> live{};
        std::size_t objects = 0;
        for (const auto& root : world.Roots()) CountLive(*root, live, objects);
        for (std::size_t k = 0; k < keepFirst_.size(); ++k) {
            if (live[k] > 1) return Fail(std::to_string(live[k]) + " live " + kKeepFirst[k]) == 0;
            if (live[k] == 1)
                seen_[k] = true;
            else if (seen_[k])
                return Fail(std::string("the ") + kKeepFirst[k] + " that lived is gone") == 0;
        }
        Sample(objects);

        auto* fm = kh::Scenes::FindComponent<FlagManager>();
        if (!fm) {
            previous_.reset();
            return true;
        }
        const std::vector<bool>& f = fm->flags;
        if (f.size() < static_cast<std::size_t>(flag::kCount))
            return Fail("the progress store shrank to " + std::to_string(f.size())) == 0;

        int selected = 0;
        for (int item = 1; item <= 10; ++item) {
            if (!f[flag::Selected(item)]) continue;
            ++selected;
            if (!f[flag::Held(item)] || f[flag::UsedUp(item)])
                return Fail("item " + std::to_string(item) + " is selected but not held or already used up") == 0;
        }
        if (selected > 1) return Fail(std::to_string(selected) + " items selected at once") == 0;
        if (f[3] != (f[flag::Item3PieceA] || f[flag::Item3PieceB]))
            return Fail("flags[3] does not match the pieces of item 3") == 0;
        if (f[flag::Item10SecondForm] && !f[flag::Item3UsedOnItem10]) return Fail("flags[105] without flags[104]") == 0;
        for (int never : {flag::UsedUp(2), flag::UsedUp(6), flag::UsedUp(10), flag::MusicOff})
            if (f[static_cast<std::size_t>(never)]) return Fail("flags[" + std::to_string(never) + "] was set") == 0;
        // The item bar's set-up clears the selection when the room starts.
        if (sceneChanged) roomStarted_ = false;
        if (scene == "room1" && !roomStarted_) {
            roomStarted_ = true;
            if (world.FindComponentByType("ItemWaku") && selected > 0)
                return Fail("a selection survived the start of the room") == 0;
        }

        // Within one stay in the room nothing resets or loads the flags, so what a
        // game has set stays set. (New game and continue happen on the title.)
        if (scene == "room1" && !sceneChanged && previous_) {
            for (int i : oneWay_)
                if ((*previous_)[static_cast<std::size_t>(i)] && !f[static_cast<std::size_t>(i)])
                    return Fail("flags[" + std::to_string(i) + "] went back to false in play") == 0;
        }
        if (frame_ % 64 == 0)  // only for the report
            for (std::size_t i = 0; i < everSet_.size() && i < f.size(); ++i) everSet_[i] = everSet_[i] || f[i];
        if (scene == "room1")
            previous_ = f;
        else
            previous_.reset();
        return true;
    }

    void Sample(std::size_t objects) {
        const std::size_t heap = HeapInUse();
        std::size_t& peak = secondHalf_ ? peakSecond_ : peakFirst_;
        peak = std::max(peak, heap);
        std::size_t& peakObjects = secondHalf_ ? objectsSecond_ : objectsFirst_;
        peakObjects = std::max(peakObjects, objects);
    }

    int Fail(const std::string& what) {
        std::fprintf(stderr, "soak: FAILED at frame %ld in scene \"%s\" (seed %u), after %s: %s\n", frame_,
                     engine_ ? engine_->CurrentScene().c_str() : "", o_.seed, last_.c_str(), what.c_str());
        return 1;
    }

    int Report() {
        std::map<std::string, int> lines;
        for (const auto& line : engine_->Log().All()) ++lines[line];
        std::printf("soak: %ld frames, seed %u, %zu scenes\n", frame_, o_.seed, scenes_.size());
        for (const auto& s : scenes_) std::printf("  %-10s %ld frames\n", s.c_str(), framesIn_[s]);
        std::printf(
            "  %ld hotspot handlers, %ld taps on reachable buttons, %ld taps anywhere, %ld back keys, %ld network "
            "changes, %ld pauses, "
            "%ld quits and %s, %ld urls, %ld scene jumps\n",
            hotspots_, taps_, clicks_, backs_, netToggles_, pauses_, quits_,
            o_.oneLife ? "returns to the first scene in one life" : "restarts", urls_, jumps_);
        std::printf("  peak heap %.2f MiB in the first half, %.2f MiB in the second; peak objects %zu and %zu\n",
                    peakFirst_ / 1048576.0, peakSecond_ / 1048576.0, objectsFirst_, objectsSecond_);
        std::string set;
        for (std::size_t i = 0; i < everSet_.size(); ++i)
            if (everSet_[i]) set += (set.empty() ? "" : " ") + std::to_string(i);
        std::printf("  progress flags ever set: %s\n", set.empty() ? "none" : set.c_str());
        std::printf("  %zu distinct error lines in the last run of the app\n", lines.size());
        for (const auto& [line, count] : lines) std::printf("    %dx %s\n", count, line.c_str());
        // A few percent, and a little room for allocator noise in a tiny heap.
        if (peakSecond_ > peakFirst_ + peakFirst_ / 20 + (256u << 10))
            return Fail("memory grew: peak heap " + std::to_string(peakFirst_) + " then " +
                        std::to_string(peakSecond_));
        if (objectsSecond_ > objectsFirst_ + objectsFirst_ / 20 + 16)
            return Fail("objects grew: " + std::to_string(objectsFirst_) + " then " + std::to_string(objectsSecond_));
        std::printf("soak: every check held\n");
        return 0;
    }

    using Keep = bool (*)(const std::string&);
    static bool All(const std::string&) { return true; }
    inline static const std::vector<std::pair<std::string, Keep>> kHotspots = {
        {"Moves",
         [](const std::string& n) { return n.starts_with("Idou") || n.starts_with("Item") || n == "LRboxtavi"; }},
        {"Moves", [](const std::string& n) { return n.starts_with("STAGE") || n.starts_with("ITEM"); }},
        {"ItemWaku", [](const std::string& n) { return n.ends_with("waku") || n == "ITEM_CLOSE"; }},
        {"MoveAboutItems", [](const std::string& n) { return n.starts_with("OpenItem"); }},
        {"LumoAnime1", All},
        {"Lumobox1Answer", All},
        {"Lumobox2Answer", All},
        {"Lumobox3Answer", All},
        {"Lumobox4Answer", All},
    };

    Options o_;
    std::mt19937 rng_;
    std::vector<int> oneWay_;
    std::vector<std::string> scenes_;
    std::unique_ptr<kh::Engine> engine_;
    // The running engine is current between its frames too.
    std::unique_ptr<kh::CurrentEngine> scope_;
    static constexpr long kJumpEvery = 20000;
    long frame_ = 0;
    long nextJump_ = kJumpEvery;
    bool loaded_ = false;
    std::string last_ = "the start";  // the player's latest action, for failure lines
    bool secondHalf_ = false;
    bool online_ = true;
    std::array<const kh::TypeInfo*, kKeepFirst.size()> keepFirst_{};  // null: not a type of this build
    std::array<bool, kKeepFirst.size()> seen_{};
    std::optional<std::vector<bool>> previous_;
    std::vector<bool> everSet_ = std::vector<bool>(flag::kCount, false);
    bool roomStarted_ = false;  // the room's first frame with its set-ups done was checked
    std::map<std::string, long> framesIn_;
    long hotspots_ = 0, taps_ = 0, clicks_ = 0, backs_ = 0, netToggles_ = 0, pauses_ = 0, quits_ = 0, urls_ = 0,
         jumps_ = 0, starts_ = 0;
    std::size_t peakFirst_ = 0, peakSecond_ = 0, objectsFirst_ = 0, objectsSecond_ = 0;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--one-life") {
            o.oneLife = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const char* v = argv[++i];
        char* end = nullptr;
        if (a == "--frames")
            o.frames = std::strtol(v, &end, 10);
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(v, &end, 10));
        else if (a == "--content")
            o.content = v;
        else if (a == "--prefs")
            o.prefs = v;
        else
            return std::nullopt;
        if (end && (*end || o.frames < 0)) return std::nullopt;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: keyhole_soak [--frames N] [--seed S] [--content DIR] [--prefs PATH] [--one-life]\n");
        return 2;
    }
    return Soak(*options).Run();
}
