#pragma once
// What tells one searched state from another: where the search is (among the
// windows around the start, or in the room with none open), the progress flags
// with the item selection, and every object that differs from the room as it
// starts. Box digits are not part of it (every state shows 0000 on every box).
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/state/FlagIndex.h"
#include "platform/Math.h"

namespace explorer {
using namespace ::game;

using Flags = std::bitset<flag::kCount>;

// Progress: the flags without the item selection, which is only where the player's
// finger is.
Flags ProgressOf(Flags flags);

enum class Phase : std::uint8_t { Windows, Room };

// What a tap can change on one object.
struct ObjectState {
    bool active = false;
    bool image = false;  // it has a picture and the picture is drawn
    kh::Vec3 pos{};
    int sprite = -1;  // in the player's table of pictures; -1 with no picture
    friend bool operator==(const ObjectState&, const ObjectState&) = default;
};

class StateKey {
public:
    struct Change {
        std::uint32_t object;  // in the scene's object order
        ObjectState state;
    };

    // `changes` in object order, each differing from the room as it starts.
    StateKey(Phase phase, const Flags& flags, std::vector<Change> changes);

    Phase Where() const { return phase_; }
    const Flags& FlagsSet() const { return flags_; }
    Flags Progress() const { return ProgressOf(flags_); }
    bool Selected(int item) const;
    bool AnySelected() const;
    const std::vector<Change>& Changes() const { return changes_; }

    // The same objects and selection with another progress.
    StateKey WithProgress(const Flags& progress) const;

    // Positions compare by their bits: a restore writes them back exactly, and -0
    // is another place for an object than 0 as far as the search knows.
    friend bool operator==(const StateKey& a, const StateKey& b);
    std::size_t Hash() const noexcept;

private:
    Phase phase_;
    Flags flags_;
    std::vector<Change> changes_;
};

}  // namespace explorer

template <>
struct std::hash<explorer::StateKey> {
    std::size_t operator()(const explorer::StateKey& k) const noexcept { return k.Hash(); }
};
