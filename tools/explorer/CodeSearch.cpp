#include "tools/explorer/CodeSearch.h"

#include <algorithm>
#include <exception>

#include "game/room/LumoboxAnswer.h"

namespace explorer {

void CodeSearch::Search(RoomPlayer& room, const StateKey& at, const OnScreen& answer) {
    const std::string& type = answer.answer->handler->typeName;
    auto& failed = failed_[type];
    if (codes_.contains(type) || failed.contains(at.FlagsSet())) return;
    auto* box = dynamic_cast<LumoboxAnswer*>(answer.answer->target.Get());
    if (!box) return;
    ++searches_;
    const Flags before = room.ReadFlags();
    const kh::Vec3 rooms = room.RoomsAt(), items = room.ItemsAt();
    for (int code = 0; code < 10000; ++code) {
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
    if (!codes_.contains(type)) failed.insert(at.FlagsSet());
    room.Drain();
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
    for (std::size_t wheel = 0; wheel < 4; ++wheel) {
        const std::string push = type + ".PushBotton" + std::to_string(wheel + 1);
        auto digit = std::find_if(onScreen.begin(), onScreen.end(), [&](const OnScreen& d) {
            return std::find(d.handlers.begin(), d.handlers.end(), push) != d.handlers.end();
        });
        if (digit == onScreen.end()) return std::nullopt;
        for (int n = 0; n < code->second[wheel]; ++n) dial.taps.push_back(Tap::At(digit->at.x, digit->at.y));
    }
    dial.taps.push_back(Tap::At(answer.at.x, answer.at.y));
    return dial;
}

}  // namespace explorer
