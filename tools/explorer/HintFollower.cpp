/*
 * Replays a prefix of a recorded script in a fresh engine, then plays on by the room's hints and
 * reports whether the ending is reached. FollowHints parses the script once and calls Run for one
 * start after another; each Run boots anew, so runs share no engine state. Inside a run, Stuck
 * means the hints failed and becomes that run's failure text, while another std::exception leaves
 * Run, ends the whole series and becomes the report's error. Boot must come first: it creates the
 * engine and measures the resting levels that Settle compares with.
 */
#include "tools/explorer/HintFollower.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/Boot.h"
#include "desktop/DesktopServices.h"
#include "engine/DriverScript.h"
#include "engine/Engine.h"
#include "engine/driver/Automation.h"
#include "engine/HitTest.h"
#include "game/Game.h"
#include "game/room/HintWindow.h"
#include "game/room/Panels.h"
#include "game/state/FlagManager.h"
#include "platform/ScriptExtensions.h"
#include "platform/Ui.h"

using namespace game;

namespace explorer {

namespace {

// One line of the script: a tap uses only name, a wait uses only seconds.
struct Command {
    bool tap;  // else a wait
    std::string name;
    double seconds = 0;
};

// Keeps the tap and wait lines in script order and skips lines that start with another word. A
// wait without a number makes std::stod throw, which FollowHints turns into the report's error.
std::vector<Command> ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Command> out;
    kh::ScriptReader reader(in);
    for (kh::ScriptLine line; reader.Next(line);) {
        const auto& w = line.words;
        const std::string arg = w.size() > 1 ? w[1] : "";
        if (w[0] == "tap")
            out.push_back({true, arg});
        else if (w[0] == "wait")
            out.push_back({false, "", std::stod(arg)});
    }
    return out;
}

// Why a run stopped following.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The four walls in the order their right-turn arrows go round.
constexpr int kWalls[] = {1, 2, 8, 6};

class Follower {
public:
    explicit Follower(const FollowOptions& o) : o_(o) {}

    // Replays the first `start` taps of the walkthrough (and the waits among them)
    // from the title, then follows the hints.
    FollowRun Run(const std::vector<Command>& script, int start);

private:
    void Boot();
    void Frame() { automation_->Frame(); }
    void Settle();
    bool InRoom() const { return e_->CurrentScene() == "room1"; }
    kh::Object* Reachable(const std::string& name);
    void Tap(const std::string& name);
    void TapNamed(const std::string& name);
    void CloseWindows();
    void ReadHint(HintWindow& hint, int step);
    void Follow(const std::string& plan);
    bool CloseUp();
    void ToWall(int wall);
    void Dial(int box, const std::string& code);
    int View() const;
    HintWindow& Hint();
    bool Selected(int item) const {
        return FlagManager::Instance().flags[static_cast<std::size_t>(flag::Selected(item))];
    }

    FollowOptions o_;
    // The order of these three members matters: they are destroyed from the last to the first, so
    // scope_ and automation_, both built on *e_, go before the engine does.
    std::unique_ptr<kh::Engine> e_;
    std::unique_ptr<kh::Automation> automation_;
    std::unique_ptr<kh::CurrentEngine> scope_;  // the player's engine is current between frames
    // Calls and routines still pending in the idle room. Settle treats only counts above these as
    // activity.
    std::size_t baseCalls_ = 0, baseRoutines_ = 0;
    int taps_ = 0;
};

// Replaces the engine of the previous run. Errors here are plain runtime_errors, not Stuck,
// because a room that does not load says nothing about its hints.
void Follower::Boot() {
    scope_.reset();
    automation_.reset();
    e_.reset();
    // The room on its own first, to learn what it keeps pending while nothing happens.
    kh::Booted booted =
        kh::Boot({.contentDir = o_.contentDir, .platform = kh::Platform::Android, .scene = "room1"}, kh::DesktopServices());
    e_ = std::move(booted.engine);
    scope_ = std::make_unique<kh::CurrentEngine>(*e_);
    automation_ = std::make_unique<kh::Automation>(*e_, o_.dt);
    if (!booted.scene) throw std::runtime_error(booted.scene.Message());
    // Runs 4 seconds of game time, about 80 frames at a dt of 0.05, so that the room's start-up is
    // over before the pending counts are taken.
    for (int i = 0; i < static_cast<int>(4 / o_.dt); ++i) Frame();
    baseCalls_ = e_->GetWorld().PendingCalls();
    baseRoutines_ = e_->GetWorld().RoutineCount();
    // The room has just been running, so the flags are reset before the title loads; the replayed
    // taps then begin from a new game.
    FlagManager::Instance().ResetFlags();
    if (const kh::Status loaded = e_->LoadScene("title"); !loaded) throw std::runtime_error(loaded.Message());
    Frame();
}

// Runs frames until nothing is moving or pending, or until settleSeconds of game time have passed,
// in which case it returns without an error. Calls and routines count only inside the room,
// because the baselines were measured there; slides count in every scene.
void Follower::Settle() {
    kh::World& w = e_->GetWorld();
    const double until = e_->Now() + o_.settleSeconds;
    while (
        (w.PendingSlides() > 0 || (InRoom() && (w.PendingCalls() > baseCalls_ || w.RoutineCount() > baseRoutines_))) &&
        e_->Now() < until)
        Frame();
}

// Gives the first tap target that is a button of this name, or null, so callers can use it both as
// a test and as a lookup.
kh::Object* Follower::Reachable(const std::string& name) {
    for (const kh::TapTarget& t : kh::TapTargets(*e_))
        if (t.button && t.name == name) return t.button;
    return nullptr;
}

// A finger's tap at the centre of a button on screen.
void Follower::Tap(const std::string& name) {
    kh::Object* o = Reachable(name);
    if (!o) throw Stuck(name + " is not on screen to tap");
    kh::Rect r = o->WorldRect();
    automation_->ClickAt({r.x + r.w / 2, r.y + r.h / 2});
    // Settle may run no frame at all if nothing is pending yet, so one frame is always run first.
    Frame();
    Settle();
    ++taps_;
}

// The walkthrough's own taps, by name as the driver's tap does.
void Follower::TapNamed(const std::string& name) {
    // Unlike Tap, this neither settles nor counts the tap: the script's own wait lines give the
    // game its time. A failed click is rethrown as a runtime_error, not Stuck, since it means the
    // walkthrough is broken rather than a hint.
    try {
        automation_->Click(automation_->ActiveButton(name));
    } catch (const kh::AutomationError& e) {
        throw std::runtime_error("the walkthrough taps " + name + ": " + e.what());
    }
    Frame();
}

HintWindow& Follower::Hint() {
    auto* h = kh::Scenes::FindComponent<HintWindow>();
    if (!h) throw Stuck("the room has no HintWindow");
    return *h;
}

int Follower::View() const {
    kh::Object* rooms = e_->GetWorld().FindAllActive("Room/Frame/PanelRooms").at(0);
    // The panel moves left by one kStep per view, and views count from 1. Adding 1.5 and
    // truncating rounds to the nearest view: at x = -2 * kStep the sum is 3.5, which gives view 3.
    return static_cast<int>(-rooms->LocalPosition().x / Panels::kStep + 1.5f);
}

// The story and how-to windows come before any hint: the room cannot be played
// (nor the menu reached) under them.
void Follower::CloseWindows() {
    for (const char* close : {"StoryClose", "HowtoClose"})
        if (Reachable(close)) Tap(close);
}

// Opens the Hint window through the menu, reveals levels until the last one, and checks the text
// on screen against the step's answer. It closes both windows again, so Follow starts in the room
// itself.
void Follower::ReadHint(HintWindow& hint, int step) {
    Tap("MenuButton");
    Tap("MenuHint");
    while (hint.Level() < HintWindow::kLevels) Tap("HintMore");
    const std::string& shown = hint.text->GetComponent<kh::Text>()->text;
    const std::string& answer = hint.Words(step, HintWindow::kLevels);
    // Only the end of the shown text has to match, so other text may stand before the answer. The
    // size test comes first because the unsigned subtraction would wrap if the shown text were the
    // shorter one.
    if (shown.size() < answer.size() || shown.compare(shown.size() - answer.size(), answer.size(), answer) != 0)
        throw Stuck("the Hint window does not show the answer of step " + std::to_string(step));
    Tap("HintClose");
    Tap("MenuClose");
}

// An open close-up is closed by its own close control.
bool Follower::CloseUp() {
    kh::Object* items = e_->GetWorld().FindAllActive("Room/Frame/PanelItems").at(0);
    // One step or more to the left of the origin means that no close-up is open. False tells
    // ToWall that nothing had to be closed.
    if (items->LocalPosition().x <= -Panels::kStep) return false;
    for (const kh::TapTarget& t : kh::TapTargets(*e_))
        if (t.button && t.name[0] == 'p' && t.name.ends_with("_close")) {
            Tap(t.name);
            return true;
        }
    throw Stuck("a close-up is open with no close control on screen");
}

// Makes one move per pass and then looks again at where the room is: close a close-up, step back
// from a view that is not a wall, or turn along the ring.
void Follower::ToWall(int wall) {
    auto ring = [](int v) {
        // Gives the position in kWalls, or 4 for a view that is not a wall, since std::find then
        // returns the end.
        return static_cast<int>(std::find(std::begin(kWalls), std::end(kWalls), v) - std::begin(kWalls));
    };
    for (int guard = 0; guard < 40; ++guard) {
        if (CloseUp()) continue;
        const int v = View();
        if (v == wall) return;
        char name[16];
        if (ring(v) < 4) {
            // Number of right turns still needed. From wall 1 (position 0) to wall 6 (position 3)
            // it is 3, so one left turn is used instead; from wall 6 to wall 2 it is (1 - 3 + 4) %
            // 4 = 2, so it turns right twice.
            const int right = (ring(wall) - ring(v) + 4) % 4;
            std::snprintf(name, sizeof name, right == 3 ? "v%03d_left" : "v%03d_right", v);
        } else {
            std::snprintf(name, sizeof name, "v%03d_back", v);
        }
        Tap(name);
    }
    throw Stuck("cannot get back to wall " + std::to_string(wall));
}

// Turns the four wheels one after another, then presses the box's answer button. The code needs at
// least four characters: for a shorter one at() throws out_of_range, which is not Stuck and so
// ends the whole series.
void Follower::Dial(int box, const std::string& code) {
    for (int wheel = 1; wheel <= 4; ++wheel) {
        const std::string name = "Box" + std::to_string(box) + "Digit" + std::to_string(wheel);
        kh::Object* button = Reachable(name);
        if (!button) throw Stuck(name + " is not on screen");
        // The digit the wheel shows, read from its picture as a player reads it.
        const std::string& picture = button->GetComponent<kh::Image>()->sprite.path;
        auto at = picture.rfind("digit");
        if (at == std::string::npos || at + 5 >= picture.size()) throw Stuck(name + " shows no digit");
        // The character right after the last "digit" in the path is the value: a path ending in
        // digit7.png shows 7.
        const int shows = picture[at + 5] - '0';
        const int want = code.at(static_cast<std::size_t>(wheel - 1)) - '0';
        // The shorter way round: up on the wheel itself, down on the button below it.
        const int up = (want - shows + 10) % 10, down = (shows - want + 10) % 10;
        const std::string downName = "Box" + std::to_string(box) + "Down" + std::to_string(wheel);
        if (down < up && Reachable(downName))
            for (int n = 0; n < down; ++n) Tap(downName);
        else
            for (int n = 0; n < up; ++n) Tap(name);
    }
    Tap("Box" + std::to_string(box) + "Answer");
}

// Carries out a plan of steps separated by semicolons, each an operation with up to two arguments.
// A step keeps its leading space in error messages, while the word extraction skips it. A blank
// step has no operation and ends in Stuck.
void Follower::Follow(const std::string& plan) {
    std::istringstream steps(plan);
    std::string step;
    while (std::getline(steps, step, ';')) {
        std::istringstream words(step);
        std::string op, a, b;
        words >> op >> a >> b;
        // Numbers in a plan are read as the driver reads its integer arguments.
        auto number = [&](const std::string& word, int min, int max) {
            auto n = kh::ParseInteger(word);
            if (!n || *n < min || *n > max) throw Stuck("cannot follow \"" + step + "\"");
            return static_cast<int>(*n);
        };
        constexpr int kAny = 1'000'000;
        if (op == "wall")
            ToWall(number(a, -kAny, kAny));
        else if (op == "close")
            CloseUp();
        else if (op == "tap")
            Tap(a);
        else if (op == "select") {
            // A slot that is already selected is left alone, so a plan may name an item whether or
            // not it is in hand.
            if (!Selected(number(a, 1, 10))) Tap("Slot" + a);
        } else if (op == "look")
            Tap("LookButton");
        else if (op == "dial")
            Dial(number(a, -kAny, kAny), b);
        else
            throw Stuck("cannot follow \"" + step + "\"");
        // The rest of the plan names things in the room, so it is dropped once the room is left.
        if (!InRoom()) return;
    }
}

FollowRun Follower::Run(const std::vector<Command>& script, int start) {
    FollowRun run;
    run.start = start;
    try {
        Boot();
        int replayed = 0;
        for (const Command& c : script) {
            // Stops at the tap after the last one wanted, so waits that follow that tap are still
            // replayed. With start = 2 and the lines tap, wait, tap, wait, tap, the first four are
            // run.
            if (c.tap && replayed == start) break;
            if (c.tap) {
                TapNamed(c.name);
                ++replayed;
            } else {
                for (double t = 0; t < c.seconds; t += o_.dt) Frame();
            }
        }
        Settle();
        if (!InRoom()) {
            run.outside = true;
            return run;
        }
        // From here on only the taps made by following hints are counted.
        taps_ = 0;
        // The count goes up at the end of a pass, so a step that ends in Stuck is not included in
        // run.steps.
        for (run.steps = 0; run.steps < o_.maxSteps && InRoom(); ++run.steps) {
            if (!e_->GetWorld().FindComponentByType("Moves")) break;  // on the way out
            CloseWindows();
            HintWindow& hint = Hint();
            const int step = hint.Current();
            if (step < 0) throw Stuck("no hint for the flags here");
            ReadHint(hint, step);
            // Recorded before it is followed, so the plan that got stuck is the last one listed.
            run.followed.push_back(hint.Plan(step));
            Follow(hint.Plan(step));
            if (!InRoom() || !e_->GetWorld().FindComponentByType("Moves")) continue;
            // The same step still being current means its answer changed nothing that matters to
            // the hints. Failing here avoids repeating it until maxSteps.
            if (Hint().Current() == step)
                throw Stuck("the answer of step " + std::to_string(step) + " made no progress");
        }
        // Leaving destroys the room's controller and fades to the ending.
        for (int i = 0; i < static_cast<int>(6 / o_.dt) && InRoom(); ++i) Frame();
        // Tests for a scene name that starts with "ending", so several endings can count.
        run.escaped = e_->CurrentScene().rfind("ending", 0) == 0;
        if (!run.escaped) run.failure = "still in the room after " + std::to_string(run.steps) + " hint steps";
    } catch (const Stuck& s) {
        run.failure = s.what();
    }
    run.taps = taps_;
    return run;
}

}  // namespace

bool FollowReport::Ok() const {
    // The check for empty runs is needed because all_of is true for an empty list.
    return error.empty() && !runs.empty() &&
           std::all_of(runs.begin(), runs.end(), [](const FollowRun& r) { return r.escaped; });
}

// Failed runs are always listed; details adds the escaped ones and the plans that each run
// followed.
void FollowReport::Print(std::ostream& out, bool details) const {
    if (!error.empty()) out << "error: " << error << '\n';
    std::size_t escaped = 0, most = 0;
    for (const FollowRun& r : runs) {
        if (r.escaped) ++escaped;
        most = std::max(most, static_cast<std::size_t>(r.taps));
        if (!r.escaped || details) {
            out << (r.escaped ? "escaped" : "FAIL") << " from walkthrough state " << r.start << ": " << r.steps
                << " hint steps, " << r.taps << " taps" << (r.failure.empty() ? "" : ": " + r.failure) << '\n';
            if (details)
                for (const auto& p : r.followed) out << "    " << p << '\n';
        }
    }
    out << "hints followed from " << runs.size() << " walkthrough states: " << escaped << " escaped, the longest in "
        << most << " taps\n";
    out << (Ok() ? "hints: every start escapes by the third hint alone\n" : "hints: FAILED\n");
}

FollowReport FollowHints(const FollowOptions& options) {
    FollowReport report;
    try {
        const std::vector<Command> script = ReadScript(options.walkthrough);
        const int taps =
            static_cast<int>(std::count_if(script.begin(), script.end(), [](const Command& c) { return c.tap; }));
        // One Follower serves every start. With every = 3 and seven taps the starts are 1, 4 and
        // 7; a value below 1 is treated as 1.
        Follower follower(options);
        // State 1 is a new game in the room (the title's New game tapped).
        for (int start = 1; start <= taps; start += std::max(1, options.every)) {
            FollowRun run = follower.Run(script, start);
            // Later starts replay a longer prefix of the same script, so the loop ends here, and
            // this run is not reported.
            if (run.outside) break;  // the walkthrough has left the room
            report.runs.push_back(std::move(run));
        }
    } catch (const std::exception& e) {
        // Runs finished before the error stay in the report, but Ok is false because error is set.
        report.error = e.what();
    }
    return report;
}

}  // namespace explorer
