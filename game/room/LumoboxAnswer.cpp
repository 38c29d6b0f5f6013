/*
 * Turns four digit wheels and tests them against one box's data. The digit buttons change a stored
 * number and its picture together; the answer button compares the numbers, then the flags, and
 * either performs the opening steps or plays the refused sound. Each box keeps a reference to its
 * data, which is why the data lives in function statics.
 */
#include "game/room/LumoboxAnswer.h"

#include "game/audio/AudioManager.h"
#include "game/state/FlagIndex.h"
#include "platform/Ui.h"

namespace game {

using namespace room;
using namespace flag;

// Combinations, conditions and what opening does: game data.
const LumoboxData& Box1Data() {
    // The digits 8, 7, 1, 9 alone are not enough: item 5 must still be untaken and view 63
    // reached.
    static const LumoboxData s{{8, 7, 1, 9}, {IfNot(Taken(5)), If(View63Reached)}, {Sound(4), View(33)}, 33};
    return s;
}
const LumoboxData& Box2Data() {
    // The box tests the flag it sets itself, so once open it refuses even the right digits.
    // Opening also arms the flag LumoAnime1 waits for.
    static const LumoboxData s{
        {9, 6, 5, 8}, {IfNot(Box2Open)}, {Sound(4), Sound(21), Set(Box2Open), Set(BedAnimationArmed), View(56)}, 56};
    return s;
}
const LumoboxData& Box3Data() {
    static const LumoboxData s{{7, 1, 2, 9}, {}, {Sound(4), View(72)}, 72};
    return s;
}
const LumoboxData& Box4Data() {
    static const LumoboxData s{{8, 3, 4, 2}, {If(Item7Used)}, {Sound(4), View(75)}, 75};
    return s;
}

void LumoboxAnswer::Start() {
    // The digits are not progress: every start of the room shows 0, 0, 0, 0.
    buttonNumber.assign(4, 0);
}

void LumoboxAnswer::PushBotton(int button) {
    AudioManager::Instance().PlaySE(kDigitSound);
    ChangeButtonNumber(button - 1);
}

void LumoboxAnswer::PushDown(int button) {
    AudioManager::Instance().PlaySE(kDigitSound);
    TurnWheel(button - 1, -1);
}

void LumoboxAnswer::ChangeButtonNumber(int buttonNo) { TurnWheel(buttonNo, 1); }

void LumoboxAnswer::TurnWheel(int buttonNo, int by) {
    auto i = static_cast<std::size_t>(buttonNo);
    int& digit = buttonNumber.at(i);
    // Adding 10 first keeps a turn back from 0 in range: (0 - 1 + 10) % 10 is 9, and a turn
    // forward from 9 gives 0.
    digit = (digit + by + 10) % 10;
    auto* image = boxButton.at(i)->GetComponent<kh::Image>();
    if (!image) throw kh::NullReference("boxButton " + std::to_string(buttonNo + 1) + " has no Image");
    image->sprite = boxPicture.at(static_cast<std::size_t>(digit));
}

void LumoboxAnswer::AnswerButton() {
    bool opens = true;
    // Stops at the first wrong digit; the flags are read only after all four match.
    for (std::size_t i = 0; i < 4 && opens; ++i) opens = buttonNumber[i] == data_.combination[i];
    if (opens) opens = Holds(data_.condition);
    if (!opens) {
        AudioManager::Instance().PlaySE(kRefusedSound);
        return;
    }
    for (const Step& s : data_.onOpen) Perform(s, Targets{&PanelRooms, nullptr, nullptr});
}

kh::Status LumoboxAnswer::Validate() const {
    if (boxButton.size() != 4) return kh::Error{"", "boxButton needs 4 entries, one per digit button"};
    if (boxPicture.size() != 10) return kh::Error{"", "boxPicture needs 10 entries, one per digit"};
    if (buttonNumber.size() != 4) return kh::Error{"", "buttonNumber needs 4 entries"};
    // An unset button passes; only one that is set but has no Image is an error.
    for (std::size_t i = 0; i < boxButton.size(); ++i)
        if (boxButton[i] && !boxButton[i]->GetComponent<kh::Image>())
            return kh::Error{"", "boxButton " + std::to_string(i + 1) + " carries no Image"};
    return {};
}

}  // namespace game
