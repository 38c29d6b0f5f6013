/*
 * Gives a state its identity: equality and hash over phase, flags and changes, and the split of
 * the flags into selection and progress. One mask of the ten selection flags drives that split, so
 * dropping, testing and replacing a part agree on which bits belong to it.
 */
#include "tools/explorer/StateKey.h"

#include <utility>

#include "engine/FrameHash.h"

namespace explorer {

namespace {

const Flags& Selection() {
    static const Flags mask = [] {
        Flags m;
        for (int n = 1; n <= 10; ++n) m.set(static_cast<std::size_t>(flag::Selected(n)));
        return m;
    }();
    return mask;
}

using kh::hash::Bits;

bool SameBits(float a, float b) {
    // Bits also make a NaN equal to itself, which comparing floats would not, so a key holding one
    // can still be found in a map.
    return Bits(a) == Bits(b);
}

bool SamePlace(const kh::Vec3& a, const kh::Vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

void Mix(std::size_t& h, std::uint64_t v) {
    h = kh::hash::Mix(h, v);
}

}  // namespace

Flags ProgressOf(Flags flags) {
    return flags & ~Selection();
}

StateKey::StateKey(Phase phase, const Flags& flags, std::vector<Change> changes)
    : phase_(phase), flags_(flags), changes_(std::move(changes)) {}

bool StateKey::Selected(int item) const {
    // The bitset's operator[] checks no range, so the item must have a selection flag.
    return flags_[static_cast<std::size_t>(flag::Selected(item))];
}

bool StateKey::AnySelected() const {
    return (flags_ & Selection()).any();
}

StateKey StateKey::WithProgress(const Flags& progress) const {
    StateKey k = *this;
    // Both sides are masked, so a selection inside `progress` cannot leak into the result.
    k.flags_ = (flags_ & Selection()) | ProgressOf(progress);
    return k;
}

bool operator==(const StateKey& a, const StateKey& b) {
    if (a.phase_ != b.phase_ || a.flags_ != b.flags_ || a.changes_.size() != b.changes_.size()) return false;
    // The sizes are equal by now, so the index fits both lists. The same changes in another order
    // would count as another state.
    for (std::size_t i = 0; i < a.changes_.size(); ++i) {
        const StateKey::Change &x = a.changes_[i], &y = b.changes_[i];
        if (x.object != y.object || x.state.active != y.state.active || x.state.image != y.state.image ||
            x.state.sprite != y.state.sprite || !SamePlace(x.state.pos, y.state.pos))
            return false;
    }
    return true;
}

std::size_t StateKey::Hash() const noexcept {
    std::size_t h = std::hash<Flags>{}(flags_);
    Mix(h, static_cast<std::size_t>(phase_));
    for (const Change& c : changes_) {
        Mix(h, c.object);
        // Each boolean has its own bit: active without a picture mixes in 1, a picture on an
        // inactive object 2.
        Mix(h, (c.state.active ? 1u : 0u) | (c.state.image ? 2u : 0u));
        Mix(h, Bits(c.state.pos.x));
        Mix(h, Bits(c.state.pos.y));
        Mix(h, Bits(c.state.pos.z));
        // Going through 32 bits keeps -1 as 0xFFFFFFFF instead of widening its sign.
        Mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(c.state.sprite)));
    }
    return h;
}

}  // namespace explorer
