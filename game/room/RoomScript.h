#pragma once
// The room's handlers are tables: each is a list of rules, the first rule whose
// flag conditions all hold runs its steps in order, and no matching rule means
// the tap does nothing at all. One interpreter runs every table, so the code reads
// like the design tables it comes from.
#include <initializer_list>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace game {

struct ItemFrames;

namespace room {

enum class Op { Sound, View, Page, Set, Clear, HideFrame };

struct Step {
    Op op;
    int a = 0;
    int b = 0;
};

// Step helpers, named as the tables read.
constexpr Step Sound(int n) {
    return {Op::Sound, n};
}
constexpr Step View(int n) {
    return {Op::View, n};
}
constexpr Step Page(int item, int page) {
    return {Op::Page, item, page};
}
constexpr Step Set(int flag) {
    return {Op::Set, flag};
}
constexpr Step Clear(int flag) {
    return {Op::Clear, flag};
}
constexpr Step HideFrame(int item) {
    return {Op::HideFrame, item};
}

struct Cond {
    int flag;
    bool value;
};
constexpr Cond If(int flag) {
    return {flag, true};
}
constexpr Cond IfNot(int flag) {
    return {flag, false};
}

struct Rule {
    std::vector<Cond> when;
    std::vector<Step> steps;
};

struct Script {
    const char* name;
    std::vector<Rule> rules;
};

// What the steps act on; a step whose target is missing is a fault of the scene
// and stops the handler where it stands, as an empty reference would.
struct Targets {
    const kh::Ref<kh::Object>* rooms = nullptr;
    const kh::Ref<kh::Object>* items = nullptr;
    // Selection frames of items 1..10, or null.
    const ItemFrames* frames = nullptr;
};

// Whether every condition holds; each flag is read through the store's lookup.
bool Holds(const std::vector<Cond>& when);
void Perform(const Step& step, const Targets& targets);
// Runs the first rule that holds; false when none did.
bool Run(const std::vector<Rule>& rules, const Targets& targets);

}  // namespace room

}  // namespace game
