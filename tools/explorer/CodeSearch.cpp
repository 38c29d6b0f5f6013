/*
 * Finds four-digit codes by running a box's answer handler directly, then turns a known code into
 * taps. Results are kept by the handler's type name, so boxes of one type share a code. Search has
 * to succeed for a type before Dial returns anything for it.
 */
#include "tools/explorer/CodeSearch.h"

#include <algorithm>
#include <exception>

#include "game/room/LumoboxAnswer.h"

using namespace game;

namespace explorer {

void CodeSearch::Search(RoomPlayer& room, const StateKey& at, const OnScreen& answer) {
    const std::string& type = answer.answer->handler->typeName;
    auto& failed = failed_[type];
    // Failures are kept per set of flags, so a box that gave nothing is tried again once progress
    // differs.
    if (codes_.contains(type) || failed.contains(at.FlagsSet())) return;
    auto* box = dynamic_cast<LumoboxAnswer*>(answer.answer->target.Get());
    if (!box) return;
    ++searches_;
    // One snapshot serves all codes, because the loop ends at the first change.
    const Flags before = room.ReadFlags();
    const kh::Vec3 rooms = room.RoomsAt(), items = room.ItemsAt();
    for (int code = 0; code < 10000; ++code) {
        // Code 407 becomes 0, 4, 0, 7.
        std::array<int, 4> digits{code / 1000, code / 100 % 10, code / 10 % 10, code % 10};
        box->buttonNumber.assign(digits.begin(), digits.end());
        try {
            answer.answer->handler->call(*box, 0);
        } catch (const std::exception&) {
            break;  // the box is broken; the real tap will say so in the log
        }
        if (room.ReadFlags() != before || !(room.RoomsAt() == rooms) || !(room.ItemsAt() == items)) {
            codes_[type] = digits;
            break;
        }
    }
    // Reached after a throw as well, so a broken box is not retried with the same flags.
    if (!codes_.contains(type)) failed.insert(at.FlagsSet());
    room.Drain();
    // Undoes what the matching code changed in the room.
    room.Restore(at);
}

std::optional<Action> CodeSearch::Dial(const OnScreen& answer, const std::vector<OnScreen>& onScreen) const {
    if (!answer.answer) return std::nullopt;
    const std::string type = answer.answer->handler->typeName;
    auto code = codes_.find(type);
    if (code == codes_.end()) return std::nullopt;
    Action dial;
    dial.text = type + " " + std::to_string(code->second[0]) + std::to_string(code->second[1]) +
                std::to_string(code->second[2]) + std::to_string(code->second[3]) + " then " + answer.name;
    auto find = [&](const std::string& handler) {
        return std::find_if(onScreen.begin(), onScreen.end(), [&](const OnScreen& d) {
            return std::find(d.handlers.begin(), d.handlers.end(), handler) != d.handlers.end();
        });
    };
    for (std::size_t wheel = 0; wheel < 4; ++wheel) {
        auto digit = find(type + ".PushBotton" + std::to_string(wheel + 1));
        // The upward button is required even for a digit of 0 or one dialled downward.
        if (digit == onScreen.end()) return std::nullopt;
        // From 0 the shorter way round: up on the wheel, or down on the button below it.
        const int up = code->second[wheel], down = (10 - up) % 10;
        auto below = find(type + ".PushDown" + std::to_string(wheel + 1));
        // A 7 takes three taps down instead of seven up; a 5 is a tie and goes up; a 0 needs none.
        const bool back = below != onScreen.end() && down < up;
        const OnScreen& button = back ? *below : *digit;
        for (int n = 0; n < (back ? down : up); ++n) dial.taps.push_back(Tap::At(button.at.x, button.at.y));
    }
    dial.taps.push_back(Tap::At(answer.at.x, answer.at.y));
    return dial;
}

}  // namespace explorer
