#pragma once
// Finds each combination box's code by trying all 10,000 on its answer handler:
// the wheels are set directly and the handler run until one changes the room.
// A found code is then dialled by real taps on the box's wheels.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/explorer/RoomPlayer.h"
#include "tools/explorer/StateKey.h"
#include "tools/explorer/Tap.h"

namespace explorer {

class CodeSearch {
public:
    // Searches the code of the box `answer` is the answer button of, from the room
    // in state `at` (and leaves the room in that state). A box whose code is known,
    // or whose search already failed with these flags, is not searched again.
    void Search(RoomPlayer& room, const StateKey& at, const OnScreen& answer);

    // The taps that dial the box's code from 0000 on the wheels on screen, then press
    // `answer`; nothing while the code is unknown or a wheel is not on screen.
    std::optional<Action> Dial(const OnScreen& answer, const std::vector<OnScreen>& onScreen) const;

    const std::map<std::string, std::array<int, 4>>& Codes() const { return codes_; }  // box type -> code
    std::size_t Searches() const { return searches_; }

private:
    std::map<std::string, std::array<int, 4>> codes_;
    std::map<std::string, std::unordered_set<Flags>> failed_;  // box type -> flags it found none with
    std::size_t searches_ = 0;
};

}  // namespace explorer
